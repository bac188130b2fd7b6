#include "system_proxy.h"

#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>

namespace app {
namespace {

QString FromEnvironment(const char* name) {
    return qEnvironmentVariable(name);
}

QString FromQt() {
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(
        QNetworkProxyQuery(QUrl(QStringLiteral("http://example.com/"))));
    for (const QNetworkProxy& proxy : proxies) {
        if (proxy.type() == QNetworkProxy::HttpProxy && !proxy.hostName().isEmpty()) {
            return proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
        }
    }
    return {};
}

// "scheme://user:password@host:port/path" to "host:port"; other texts as they are.
QString WithoutUrlParts(QString entry) {
    const int scheme = entry.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        entry = entry.mid(scheme + 3);
    }
    const int slash = entry.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        entry.truncate(slash);
    }
    const int at = entry.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        entry = entry.mid(at + 1);
    }
    return entry;
}

}  // namespace

QString GetSystemProxy(const EnvironmentReader& environment, const SystemProxyQuery& query) {
    for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
        const QString value = environment(name).trimmed();
        if (!value.isEmpty()) {
            return value;
        }
    }
    return query().trimmed();
}

QString GetSystemProxy() {
    return GetSystemProxy(FromEnvironment, FromQt);
}

ProxyEndpoint ProxyForProtocol(const QString& list, const QString& protocol) {
    ProxyEndpoint result;
    if (list.isEmpty()) {
        return result;
    }
    const QString key = protocol + QLatin1Char('=');
    QString entry = list;
    const int found = list.indexOf(key);
    if (found >= 0) {
        entry = list.mid(found + key.size());
        const int end = entry.indexOf(QLatin1Char(';'));
        if (end >= 0) {
            entry.truncate(end);
        }
    }
    entry = WithoutUrlParts(entry.trimmed());
    const int colon = entry.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return result;
    }
    result.host = entry.left(colon);
    bool ok = false;
    const int port = entry.mid(colon + 1).toInt(&ok, 10);
    result.port = ok ? port : 0;
    return result;
}

ProxyEndpoint GetProxyForProtocol(const QString& protocol) {
    return ProxyForProtocol(GetSystemProxy(), protocol);
}

}  // namespace app
