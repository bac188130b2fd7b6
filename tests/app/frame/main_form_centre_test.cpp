// The map stays where the user left it: each start shows the stored centre and stores nothing
// new until the user moves the map, on both page families. The overview in the corner follows
// the map; only the user's own moves in it move the map.
#include <QTest>
#include <QWebEngineView>

#include "app/page/script_text.h"
#include "engine/core/core_types.h"
#include "main_form_page_fixture.h"

namespace testmainwindow {
namespace {

constexpr double kLat = 39.9;
constexpr double kLng = 116.4;

class MainFormCentreTest : public MainFormPageFixture,
                           public ::testing::WithParamInterface<engine::TMapType> {
  protected:
    void StoreStart() {
        Settings().SetIntSetting(engine::IntSetting::MapTypeIndex, static_cast<int>(GetParam()));
        Settings().SetFloatSetting(engine::FloatSetting::Latitude, kLat);
        Settings().SetFloatSetting(engine::FloatSetting::Longitude, kLng);
        Settings().SetIntSetting(engine::IntSetting::ZoomLevel, 10);
    }
    double StoredLat() { return Settings().GetFloatSetting(engine::FloatSetting::Latitude); }
    double StoredLng() { return Settings().GetFloatSetting(engine::FloatSetting::Longitude); }
    bool StoredCentreMoved() { return StoredLat() != kLat || StoredLng() != kLng; }

    QVariant Run(const QString& script) { return RunScript(*window_->MapView()->page(), script); }
    // The middle of the first element that matches `selector`, in view pixels.
    std::optional<QPoint> MiddleOf(const QString& selector) {
        const QVariantList at =
            Run(QStringLiteral("(function () { var e = document.querySelector(%1);"
                               " if (!e) return null; var r = e.getBoundingClientRect();"
                               " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                    .arg(app::JsString(selector)))
                .toList();
        if (at.size() != 2)
            return std::nullopt;
        return QPoint(qRound(at[0].toDouble()), qRound(at[1].toDouble()));
    }
    QWidget* Input() { return window_->MapView()->focusProxy(); }
};

const QString kOverview = QStringLiteral(".leaflet-control-minimap");
const QString kOverviewButton = kOverview + " .leaflet-control-minimap-toggle-display";

// Three starts, each shown and then fitted to a larger screen as a desktop does, and the
// closed overview with them: the stored centre stays. (Its own small moves, which had moved
// the map, showed within half a second of the page's start; each start is given four times
// that.)
TEST_P(MainFormCentreTest, StartsWithoutAUserActionKeepTheStoredCentre) {
    StoreStart();
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(ShowWindowWithPage());
        window_->resize(1200, 800);
        EXPECT_FALSE(WaitUntil([this] { return StoredCentreMoved(); }, 2000))
            << "stored centre " << StoredLat() << ", " << StoredLng();
        window_.reset();
    }
}

// A drag in the opened overview moves the map, and the page stores where it went; the drag
// moves the small map's content left, so the view goes east.
TEST_P(MainFormCentreTest, AUserDragInTheOverviewMovesTheMap) {
    StoreStart();
    ASSERT_TRUE(ShowWindowWithPage());
    const auto button = MiddleOf(kOverviewButton);
    ASSERT_TRUE(button.has_value());
    QTest::mouseClick(Input(), Qt::LeftButton, {}, *button);
    ASSERT_TRUE(WaitUntil([this] {
        return Run("document.querySelector('.leaflet-control-minimap').clientWidth").toInt() == 150;
    })) << "the overview did not open";
    EXPECT_FALSE(StoredCentreMoved()) << "opening the overview moved the map";

    const auto from = MiddleOf(kOverview);
    ASSERT_TRUE(from.has_value());
    QTest::mousePress(Input(), Qt::LeftButton, {}, *from);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(Input(), *from - QPoint(4 * step, 0), 20);
    QTest::mouseRelease(Input(), Qt::LeftButton, {}, *from - QPoint(40, 0), 20);
    ASSERT_TRUE(WaitUntil([this] { return StoredLng() > kLng + 0.1; }))
        << "stored centre " << StoredLat() << ", " << StoredLng();
    EXPECT_NEAR(StoredLat(), kLat, 0.05);
    const QVariantList shown = Run("[zeb.map.getCenter().lat, zeb.map.getCenter().lng]").toList();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_GT(shown[1].toDouble(), kLng + 0.1) << "the map did not move east";
}

INSTANTIATE_TEST_SUITE_P(BothPageFamilies, MainFormCentreTest,
                         ::testing::Values(engine::TMapType::mtGoogleRoadMap,
                                           engine::TMapType::mtBaiduRoadMap),
                         [](const auto& info) {
                             return info.param == engine::TMapType::mtGoogleRoadMap
                                        ? std::string("GooglePage")
                                        : std::string("BaiduPage");
                         });

}  // namespace
}  // namespace testmainwindow
