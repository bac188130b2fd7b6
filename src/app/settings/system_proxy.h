#pragma once
// The system's proxy setting, for the proxy page's "use the system setting" choice. The list is
// read from the environment (http_proxy, then HTTP_PROXY) or, without either, from Qt's system
// proxy query, and has one of the forms "host:port", "scheme://user:password@host:port/" or
// "ftp=a:21;http=b:3128;https=c:443".
#include <QString>
#include <functional>

namespace app {

struct ProxyEndpoint {
    QString host;
    int port = 0;
};

// Looks an environment variable up; an empty text when it is not set.
using EnvironmentReader = std::function<QString(const char* name)>;
// Asks the system for the proxy of a URL; "host:port" or empty for a direct connection.
using SystemProxyQuery = std::function<QString()>;

// The proxy list of the system: the environment first, then the system query; empty when
// there is no named proxy.
QString GetSystemProxy(const EnvironmentReader& environment, const SystemProxyQuery& query);
QString GetSystemProxy();

// The proxy for a protocol from a proxy list: the entry after "protocol=" (up to the next ";")
// when the list has one, else the whole list; a URL's scheme, user and path are dropped. An
// entry without ":" gives an empty host and port 0; a port that is no number reads as 0.
ProxyEndpoint ProxyForProtocol(const QString& list, const QString& protocol);
ProxyEndpoint GetProxyForProtocol(const QString& protocol);

}  // namespace app
