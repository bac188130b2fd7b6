// The historic-map window: the version probe against a tile server on loopback, choosing a
// version, and locating an IP address.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <map>
#include <memory>

#include "app/support/fake_services.h"
#include "app/support/qt_print.h"
#include "app/tools/historic_versions.h"
#include "app/tools/ip_location_form.h"
#include "engine/core/datum.h"
#include "engine/core/tile_math.h"
#include "engine/net/user_agents.h"
#include "engine/settings/settings.h"
#include "geodata/search/geocoder.h"
#include "page_script_args.h"
#include "support/gate.h"
#include "support/settings_paths_in.h"
#include "support/temp_dir.h"
#include "support/tile_server.h"

namespace {

using geodataui::IPLocationController;
using testmainwindow::CallArguments;
using testmainwindow::FakeServices;
using testsupport::CannedAnswer;
using testsupport::TileRequest;

// Checks `done` before each round of events, so a condition that already holds returns true at
// once; otherwise events are handled in slices of at most 10 ms, which lets queued signals and
// server replies reach the controller, until `ms` has passed and false is returned.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Each fixture's settings file lives in its own temporary directory, so no test reads what another
// stored.
engine::SettingsPaths PathsIn(const testsupport::TempDir& dir) {
    return testsupport::SettingsPathsIn(dir);
}

// The version a probe request asks for, or nothing for another request.
std::optional<int> VersionOf(const TileRequest& request) {
    // "lyrs=s@" is seven characters long, so `at + 7` is the first digit of the version; stoi
    // stops at the first non-digit, e.g. "lyrs=s@148&gl=cn" gives 148.
    const auto at = request.target.find("lyrs=s@");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(request.target.substr(at + 7));
}

// Only the body's length and type matter: the versions answered with 1025 bytes are listed, and
// 149's 1024 bytes are not, so a tile must be longer than 1024 bytes to count.
CannedAnswer TileOfSize(std::size_t bytes) {
    CannedAnswer answer;
    answer.body.assign(bytes, 'x');
    answer.contentType = "image/jpeg";
    return answer;
}

class IPLocationTest : public ::testing::Test {
  protected:
    // The centre and the newest version are stored before any controller reads them; the cache
    // path keeps cached answers inside the temporary directory.
    IPLocationTest() {
        settings.SetFloatSetting(engine::FloatSetting::Latitude, 39.9087);
        settings.SetFloatSetting(engine::FloatSetting::Longitude, 116.3975);
        settings.SetStrSetting(engine::StrSetting::SatMapTileVerNew, "150");
        settings.SetStrSetting(engine::StrSetting::CachePath, (dir / "cache").string());
        // Versions 150, 148, 140 and 131 exist; 149 answers with a page too small for a tile,
        // 147 with a server error, the rest with "not found".
        server.SetRule([this](const TileRequest& request) {
            // Requests to this host are IP lookups. The default answer comes from ipStatus and
            // ipBody, an entry in ipAnswers for the address replaces it, and a gate held for that
            // address keeps the answer back until the test opens it, so the test decides which
            // lookup is answered first.
            if (request.host == "api.map.baidu.com") {
                CannedAnswer answer;
                answer.status = ipStatus;
                answer.body = ipBody;
                answer.contentType = "application/json";
                const std::string ip = IpOf(request);
                if (const auto other = ipAnswers.find(ip); other != ipAnswers.end()) {
                    answer = other->second;
                }
                if (const auto gate = held.find(ip); gate != held.end()) {
                    gate->second->Wait();
                }
                return answer;
            }
            // Any other request is treated as a probe; one with no "lyrs=s@" gets no version and
            // so the 404 page.
            const auto version = VersionOf(request);
            if (delay.count() > 0) {
                return testsupport::tileanswers::Slow(Answer(version), delay);
            }
            return Answer(version);
        });
    }

    // 150, 148, 140 and 131 give a tile long enough to count; 149 one byte short; 147 a server
    // error; any other version, or none, a 404 page.
    static CannedAnswer Answer(std::optional<int> version) {
        if (version == 150 || version == 148 || version == 140 || version == 131) {
            return TileOfSize(1025);
        }
        if (version == 149) {
            return TileOfSize(1024);
        }
        if (version == 147) {
            return testsupport::tileanswers::ServerError();
        }
        return testsupport::tileanswers::Html(404);
    }

    static std::string IpOf(const TileRequest& request) {
        const auto at = request.target.find("&ip=");
        return at == std::string::npos
                   ? std::string()
                   : request.target.substr(at + 4, request.target.find('&', at + 4) - at - 4);
    }

    bool Asked(const std::string& ip) const {
        for (const auto& target : server.Targets()) {
            if (target.find("&ip=" + ip + "&") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Counts every probe request the server has seen, in every round of probing, not one per
    // version.
    int ProbeRequests() const {
        int count = 0;
        for (const auto& target : server.Targets()) {
            count += target.find("lyrs=s@") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    testsupport::TempDir dir;
    engine::TSettings settings{PathsIn(dir)};
    FakeServices fake;
    // A delay above zero wraps each probe answer in a slow one, which keeps a probe running long
    // enough to be interrupted.
    std::chrono::milliseconds delay{0};
    int ipStatus = 200;
    std::string ipBody = R"({"address":"CN|北京|北京","content":{"address":"北京市",)"
                         R"("point":{"x":"116.40387397","y":"39.91488908"}},"status":0})";
    // Answers by address in place of the one above, and the addresses whose answers wait for
    // their gates to open; both set before the lookups start.
    std::map<std::string, CannedAnswer> ipAnswers;
    // Declared before `server` and `openAtEnd` after it; members are destroyed in reverse order,
    // so openAtEnd opens every gate before the route and the server are torn down, and no answer
    // stays blocked on a gate.
    std::map<std::string, std::shared_ptr<testsupport::Gate>> held;
    testsupport::TileServer server;
    testsupport::ScopedRoute route{server};
    // Every gate is opened before the server stops, whatever a test did.
    struct OpenAtEnd {
        std::map<std::string, std::shared_ptr<testsupport::Gate>>& gates;
        ~OpenAtEnd() {
            for (auto& [ip, gate] : gates) {
                gate->Open();
            }
        }
    } openAtEnd{held};
};

// The counts pin the probe's shape: one probeStarted signal and 21 requests in all, so a change in
// the range tried, or extra retries, fails here.
TEST_F(IPLocationTest, ProbeListsTheVersionsThatExistNewestFirst) {
    IPLocationController controller(fake.page, fake.messages, settings);
    QSignalSpy started(&controller, &IPLocationController::probeStarted);
    ASSERT_TRUE(controller.UpdateTileVerions());
    EXPECT_TRUE(controller.Probing());
    ASSERT_TRUE(WaitFor([&] { return !controller.Probing(); }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(controller.Versions(), QStringList({"150", "148", "140", "131"}));
    EXPECT_EQ(ProbeRequests(), 21);

    // Every request asks for the tile under the map centre at zoom 16, on one of four servers.
    std::int32_t x = 0;
    std::int32_t y = 0;
    engine::LatLngToTileXY(16, 39.9087, 116.3975, x, y);
    const std::string tile =
        "&gl=cn&src=app&x=" + std::to_string(x) + "&y=" + std::to_string(y) + "&z=16&s=Galileo";
    // Every request, not only the first, must name that tile, send the tile user agent, use
    // HTTP/1.1 and have a path beginning with "/mt".
    for (const auto& request : server.Server().Requests()) {
        EXPECT_NE(request.target.find(tile), std::string::npos) << request.target;
        EXPECT_EQ(request.Header("User-Agent"), engine::kTileUserAgent);
        EXPECT_EQ(request.version, "HTTP/1.1");
        EXPECT_EQ(request.path.find("/mt"), 0u) << request.path;
    }

    // A second probe replaces the list rather than adding to it.
    ASSERT_TRUE(controller.UpdateTileVerions());
    ASSERT_TRUE(WaitFor([&] { return !controller.Probing(); }));
    EXPECT_EQ(controller.Versions(), QStringList({"150", "148", "140", "131"}));
}

// With 20 ms per answer the first probe is still out at both later calls; the second refusal comes
// after events were handled, so it does not rest on the worker not having started yet.
TEST_F(IPLocationTest, ProbeWhileOneRunsStartsNothing) {
    delay = std::chrono::milliseconds(20);
    IPLocationController controller(fake.page, fake.messages, settings);
    QSignalSpy started(&controller, &IPLocationController::probeStarted);
    ASSERT_TRUE(controller.UpdateTileVerions());
    EXPECT_FALSE(controller.UpdateTileVerions());
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.UpdateTileVerions());
    ASSERT_TRUE(WaitFor([&] { return !controller.Probing(); }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(ProbeRequests(), 21);
    EXPECT_EQ(controller.Versions(), QStringList({"150", "148", "140", "131"}));
}

// A newest version below the oldest still starts a probe and finishes it with an empty list, while
// text that is not a number is refused before anything starts: no second probeStarted signal and
// no request.
TEST_F(IPLocationTest, NewestVersionBelowTheOldestOrNotANumber) {
    IPLocationController controller(fake.page, fake.messages, settings);
    QSignalSpy started(&controller, &IPLocationController::probeStarted);
    QSignalSpy finished(&controller, &IPLocationController::probeFinished);
    settings.SetStrSetting(engine::StrSetting::SatMapTileVerNew, "129");
    ASSERT_TRUE(controller.UpdateTileVerions());
    ASSERT_TRUE(WaitFor([&] { return !controller.Probing(); }));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(controller.Versions().isEmpty());

    settings.SetStrSetting(engine::StrSetting::SatMapTileVerNew, "abc");
    EXPECT_FALSE(controller.UpdateTileVerions());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(server.Total(), 0);
}

// Each answer waits 300 ms. Leaving the scope destroys the controller mid-probe, and the 3 s bound
// together with at most two requests seen shows the destructor did not wait for the rest of the
// probe.
TEST_F(IPLocationTest, ClosingWhileProbingStopsTheWorker) {
    delay = std::chrono::milliseconds(300);
    QElapsedTimer timer;
    timer.start();
    {
        IPLocationController controller(fake.page, fake.messages, settings);
        ASSERT_TRUE(controller.UpdateTileVerions());
        // The result is not checked: the destructor must stop the worker whether or not a request
        // has arrived yet.
        WaitFor([&] { return server.Total() > 0; });
    }
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_LE(server.Total(), 2);
}

// The form probes on its own: the update button stays disabled until the probe is done, then the
// list holds the four versions with 150 current, and no page load has happened yet.
TEST_F(IPLocationTest, ChosenVersionIsStoredAndReloadsThePage) {
    geodataui::TfrmIPLocation form(fake.page, fake.messages, settings);
    form.show();
    auto* list = form.findChild<QComboBox*>(QStringLiteral("cbbHistoricMapIds"));
    auto* update = form.findChild<QPushButton*>(QStringLiteral("btnUpate"));
    EXPECT_FALSE(update->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !form.Controller().Probing(); }));
    EXPECT_TRUE(update->isEnabled());
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentText(), QStringLiteral("150"));
    EXPECT_EQ(fake.page.loads, 0);

    // setCurrentIndex alone does not emit activated, so the signal is raised by hand; index 2 is
    // "140", which is stored as the chosen version and causes exactly one page load.
    list->setCurrentIndex(2);
    emit list->activated(2);
    EXPECT_EQ(settings.GetStrSetting(engine::StrSetting::SatMapTileVer), "140");
    EXPECT_EQ(fake.page.loads, 1);
}

TEST(IPv4Text, DottedAddressesOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"192.168.1.1", true}, {"0.0.0.0", true},     {"255.255.255.255", true},
        {"010.001.0.9", true}, {"1.2.3", false},      {"1.2.3.4.5", false},
        {"256.1.1.1", false},  {"1..2.3", false},     {"1.2.3.", false},
        {".1.2.3", false},     {"0001.2.3.4", false}, {"1.2.3.4 ", false},
        {"", false},           {"a.b.c.d", false},    {"1.2.3.-4", false},
        {"1.2.3.1000", false}, {"1111.1.1.1", false}, {"1.2.3.4\n", false},
        {"1234567", false},    {"1.2.3.4.", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(geodataui::IsInvalidIPv4(text), !valid) << '"' << text << '"';
    }
}

// Each malformed text returns false and shows exactly one warning with the same message; no
// request reaches the server and no script is run.
TEST_F(IPLocationTest, MalformedAddressWarnsAndAsksNothing) {
    IPLocationController controller(fake.page, fake.messages, settings);
    for (const char* text : {"256.1.1.1", "1.2.3", "1.2.3.4 ", "localhost", ""}) {
        SCOPED_TRACE(text);
        fake.messages.shown.clear();
        EXPECT_FALSE(controller.Locate(QString::fromUtf8(text)));
        EXPECT_EQ(fake.messages.Texts(), QStringList{QStringLiteral("IP地址有误！")});
        EXPECT_EQ(fake.messages.shown[0].kind, QStringLiteral("warning"));
    }
    EXPECT_EQ(server.Total(), 0);
    EXPECT_TRUE(fake.page.scripts.isEmpty());
}

// The service's point is in BD-09: on the Google satellite layer the marker gets its GCJ-02
// conversion, on the other layer the point unchanged; in both the marker is placed at zoom 16 with
// the quoted address.
TEST_F(IPLocationTest, LocatedAddressMarkedShiftedForTheGooglePage) {
    const engine::TGLatLng bd{39.91488908, 116.40387397};
    struct Case {
        engine::TMapType layer;
        engine::TGLatLng at;
    };
    const std::vector<Case> cases = {
        {engine::TMapType::mtGoogleSatellite, engine::BD09ToGCJ02LatLng(bd)},
        {static_cast<engine::TMapType>(45), bd},
    };
    IPLocationController controller(fake.page, fake.messages, settings);
    QSignalSpy finished(&controller, &IPLocationController::locateFinished);
    for (const auto& c : cases) {
        fake.page.scripts.clear();
        fake.page.mapType = c.layer;
        ASSERT_TRUE(controller.Locate(QStringLiteral("202.96.0.1")));
        ASSERT_TRUE(WaitFor([&] { return !controller.Locating(); }));
        ASSERT_EQ(fake.page.scripts.size(), 1);
        const QStringList args = CallArguments(fake.page.scripts[0], QStringLiteral("addMarker"));
        ASSERT_EQ(args.size(), 4);
        EXPECT_NEAR(args[0].toDouble(), c.at.lat, 1e-8);
        EXPECT_NEAR(args[1].toDouble(), c.at.lng, 1e-8);
        EXPECT_EQ(args[2], QStringLiteral("16"));
        EXPECT_EQ(args[3], QStringLiteral("\"北京市\""));
    }
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_EQ(finished.count(), 2);
}

// A click while a lookup is out asks for the new address at once. Whichever answer arrives
// first, the marker shows the address clicked last, and the earlier answer, found or failed,
// shows nothing.
TEST_F(IPLocationTest, EveryClickIsLookedUpAndOnlyTheLatestAnswerIsShown) {
    struct Case {
        const char* what;
        bool earlierFirst;  // the earlier click's answer arrives first
        int earlierStatus;
    };
    const std::vector<Case> cases = {
        {"earlier answer first", true, 200},
        {"earlier answer last", false, 200},
        {"earlier failure last", false, 500},
    };
    CannedAnswer shanghai;
    shanghai.contentType = "application/json";
    shanghai.body = R"({"address":"CN|上海|上海","content":{"address":"上海市",)"
                    R"("point":{"x":"121.48053886","y":"31.23592904"}},"status":0})";
    fake.page.mapType = static_cast<engine::TMapType>(45);  // positions as the service gives them
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh addresses each time: answers are cached per address.
        ++round;
        // The round number makes both addresses new each round, since answers are cached per
        // address.
        const std::string earlier = "10." + std::to_string(round) + ".0.1";
        const std::string latest = "10." + std::to_string(round) + ".0.2";
        CannedAnswer earlierAnswer;
        earlierAnswer.status = c.earlierStatus;
        earlierAnswer.body = ipBody;
        earlierAnswer.contentType = "application/json";
        ipAnswers = {{earlier, earlierAnswer}, {latest, shanghai}};
        held[earlier] = std::make_shared<testsupport::Gate>();
        held[latest] = std::make_shared<testsupport::Gate>();
        fake.page.scripts.clear();
        fake.messages.shown.clear();

        IPLocationController controller(fake.page, fake.messages, settings);
        QSignalSpy finished(&controller, &IPLocationController::locateFinished);
        ASSERT_TRUE(controller.Locate(QString::fromStdString(earlier)));
        // The second click comes only after the first request reached the server, so both lookups
        // are out at once.
        ASSERT_TRUE(WaitFor([&] { return Asked(earlier); }));
        ASSERT_TRUE(controller.Locate(QString::fromStdString(latest)));
        ASSERT_TRUE(WaitFor([&] { return Asked(latest); })) << "asked while the first is out";
        EXPECT_EQ(controller.LookupsOut(), 2);

        // Once one answer is in, a marker exists only if it was the latest one: an earlier answer,
        // found or failed, places nothing.
        held[c.earlierFirst ? earlier : latest]->Open();
        ASSERT_TRUE(WaitFor([&] { return controller.LookupsOut() == 1; }));
        EXPECT_EQ(fake.page.scripts.size(), c.earlierFirst ? 0 : 1);
        held[c.earlierFirst ? latest : earlier]->Open();
        ASSERT_TRUE(WaitFor([&] { return !controller.Locating(); }));

        // Exactly one marker, Shanghai's from the latest click, and one locateFinished signal, in
        // every order.
        ASSERT_EQ(fake.page.scripts.size(), 1);
        const QStringList args = CallArguments(fake.page.scripts[0], QStringLiteral("addMarker"));
        ASSERT_EQ(args.size(), 4);
        EXPECT_EQ(args[0], QStringLiteral("31.23592904"));
        EXPECT_EQ(args[1], QStringLiteral("121.48053886"));
        EXPECT_EQ(args[3], QStringLiteral("\"上海市\""));
        EXPECT_TRUE(fake.messages.shown.empty());
        EXPECT_EQ(finished.count(), 1);
    }
}

// Three failures: an HTTP error, a refusal status in valid JSON, and cut-off JSON; each shows the
// same lookup-failed message and runs no script.
TEST_F(IPLocationTest, FailedLookupShowsItsMessageAndPlacesNoMarker) {
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"service error", 500, "oops"},
        {"service refuses", 200, R"({"status":2,"message":"Request Parameter Error"})"},
        {"broken answer", 200, R"({"status":0,"content":)"},
    };
    IPLocationController controller(fake.page, fake.messages, settings);
    int ip = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule reads these members for each new lookup, so changing them between rounds
        // changes the next answer.
        ipStatus = c.status;
        ipBody = c.body;
        fake.messages.shown.clear();
        // A fresh address each time: answers are cached per address.
        ASSERT_TRUE(controller.Locate(QStringLiteral("10.0.0.%1").arg(++ip)));
        ASSERT_TRUE(WaitFor([&] { return !controller.Locating(); }));
        EXPECT_EQ(fake.messages.Texts(),
                  QStringList{QString::fromUtf8(IPLocationController::kLookupFailedMessage)});
        EXPECT_TRUE(fake.page.scripts.isEmpty());
    }
}

// The form's button handler runs the same check as Locate: a five-part address gets the warning.
TEST_F(IPLocationTest, FormWarnsOnAMalformedAddress) {
    geodataui::TfrmIPLocation form(fake.page, fake.messages, settings);
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("edtIP"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(form.findChild<QPushButton*>(QStringLiteral("btnLocation")), nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("查看历史地图"));
    edit->setText(QStringLiteral("1.2.3.4.5"));
    form.btnLocationClick();
    EXPECT_EQ(fake.messages.Texts(), QStringList{QStringLiteral("IP地址有误！")});
}

}  // namespace
