#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/settings/system_proxy.h"
#include "app/support/qt_print.h"

namespace {

using app::ProxyForProtocol;

TEST(SystemProxy, ProxyForHttpFromEachForm) {
    struct Case {
        const char* list;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"host:8080", "host", 8080},
        {"ftp=a:21;http=b:3128;https=c:443", "b", 3128},
        {"http=b:3128", "b", 3128},
        {"http://user:secret@proxy.lan:3128/", "proxy.lan", 3128},
        {"http://proxy.lan:8000", "proxy.lan", 8000},
        {"http=http://u:p@b:81;https=c:443", "b", 81},
        {"", "", 0},
        {"proxy.lan", "", 0},
        {"ftp=a:21;http=b;https=c:443", "", 0},
        {"host:port", "host", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const auto proxy = ProxyForProtocol(c.list, "http");
        EXPECT_EQ(proxy.host, c.host);
        EXPECT_EQ(proxy.port, c.port);
    }
}

TEST(SystemProxy, EnvironmentBeforeTheSystemQuery) {
    struct Case {
        std::map<std::string, QString> environment;
        QString query;
        QString list;
    };
    const Case cases[] = {
        {{{"http_proxy", "a:1"}, {"HTTP_PROXY", "b:2"}}, "c:3", "a:1"},
        {{{"HTTP_PROXY", "b:2"}}, "c:3", "b:2"},
        {{{"http_proxy", "  "}}, "c:3", "c:3"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        const auto env = [&c](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? QString() : found->second;
        };
        EXPECT_EQ(app::GetSystemProxy(env, [&c] { return c.query; }), c.list);
    }
}

}  // namespace
