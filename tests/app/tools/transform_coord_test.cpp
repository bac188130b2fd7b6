// The coordinate window's rules: locating typed positions both ways, converting between the
// datums against the datum library, and doing nothing for input that is not a position.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/support/fake_services.h"
#include "app/support/qt_print.h"
#include "app/tools/transform_coord_controller.h"
#include "app/tools/transform_coord_form.h"
#include "engine/core/datum.h"
#include "engine/core/number_format.h"
#include "page_script_args.h"

namespace {

using geodataui::LocateFields;
using geodataui::TransformCoordController;
using testmainwindow::CallArguments;
using testmainwindow::FakeServices;

// The four arguments of one addMarker page script, read back as numbers and text; every field
// stays zero or empty when no usable script was recorded.
struct Marker {
    double lat = 0;
    double lng = 0;
    int zoom = 0;
    QString title;
};

// Records a test failure unless the fake page holds exactly one script. It then returns a default
// Marker instead of reading past an empty list or a short argument list, so the caller's later
// checks fail rather than crash.
Marker OnlyMarker(const FakeServices& fake) {
    EXPECT_EQ(fake.page.scripts.size(), 1);
    if (fake.page.scripts.isEmpty()) {
        return {};
    }
    const QStringList args = CallArguments(fake.page.scripts.front(), QStringLiteral("addMarker"));
    EXPECT_EQ(args.size(), 4) << fake.page.scripts.front().toStdString();
    if (args.size() != 4) {
        return {};
    }
    return {args[0].toDouble(), args[1].toDouble(), args[2].toInt(), args[3]};
}

// The parameter is the decimal separator handed to the controller, so each TEST_P runs once with
// "." and once with ",".
class TransformCoordTest : public ::testing::TestWithParam<QString> {
  protected:
    FakeServices fake;
    // This must stay below fake: members initialise in declaration order, and the controller is
    // built from references to fake.page and fake.messages.
    TransformCoordController controller{fake.page, fake.messages, GetParam()};
};

INSTANTIATE_TEST_SUITE_P(DecimalPoints, TransformCoordTest,
                         ::testing::Values(QStringLiteral("."), QStringLiteral(",")),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             // googletest accepts only letters, digits and underscores in
                             // parameter names, so the separators are shown as Dot and Comma.
                             return info.param == QStringLiteral(",") ? std::string("Comma")
                                                                      : std::string("Dot");
                         });

// Worked example: 116.5 gives 116 degrees, 0.5 × 60 = 30 minutes and 0 seconds, and 39.75 gives 39
// degrees and 0.75 × 60 = 45 minutes. Seconds are always shown with four decimals.
TEST_P(TransformCoordTest, DecimalInputFillsDegreesMinutesSecondsAndMarksAtZoom16) {
    LocateFields fields;
    fields.lng = QStringLiteral("116.5");
    fields.lat = QStringLiteral("39.75");
    ASSERT_TRUE(controller.Locate(false, fields));
    EXPECT_EQ(fields.lngDegree + " ° " + fields.lngMinute + " ′ " + fields.lngSecond + " ″",
              QStringLiteral("116 ° 30 ′ 0.0000 ″"));
    EXPECT_EQ(fields.latDegree + " ° " + fields.latMinute + " ′ " + fields.latSecond + " ″",
              QStringLiteral("39 ° 45 ′ 0.0000 ″"));
    const Marker marker = OnlyMarker(fake);
    EXPECT_DOUBLE_EQ(marker.lat, 39.75);
    EXPECT_DOUBLE_EQ(marker.lng, 116.5);
    EXPECT_EQ(marker.zoom, 16);
    EXPECT_EQ(marker.title, QStringLiteral("\"\""));
}

TEST_P(TransformCoordTest, DegreesMinutesSecondsInputFillsDecimalDegrees) {
    LocateFields fields;
    fields.lngDegree = QStringLiteral("116");
    fields.lngMinute = QStringLiteral("30");
    fields.lngSecond = QStringLiteral("0");
    fields.latDegree = QStringLiteral("39");
    fields.latMinute = QStringLiteral("45");
    // With the comma separator the seconds are typed as "0,0", which tests the separator. With the
    // dot they are left empty, which shows an empty unit edit counts as zero.
    fields.latSecond = GetParam() == QStringLiteral(",") ? QStringLiteral("0,0") : QString();
    ASSERT_TRUE(controller.Locate(true, fields));
    // The decimal edits get six fractional digits and a "." under both separators, since the
    // expected text does not depend on the parameter.
    EXPECT_EQ(fields.lng, QStringLiteral("116.500000"));
    EXPECT_EQ(fields.lat, QStringLiteral("39.750000"));
    const Marker marker = OnlyMarker(fake);
    EXPECT_DOUBLE_EQ(marker.lat, 39.75);
    EXPECT_DOUBLE_EQ(marker.lng, 116.5);
}

TEST_P(TransformCoordTest, SecondsRoundedAsShownAndTypedWithEitherSeparator) {
    LocateFields fields;
    fields.lng = GetParam() == QStringLiteral(",") ? QStringLiteral("116,39748739")
                                                   : QStringLiteral("116.39748739");
    fields.lat = QStringLiteral("39.99999999");  // "." reads in every locale
    ASSERT_TRUE(controller.Locate(false, fields));
    EXPECT_EQ(QStringList({fields.lngDegree, fields.lngMinute, fields.lngSecond}),
              QStringList({"116", "23", "50.9546"}));
    // 59.99999964 seconds rounds up and carries into the degrees, never "60.0000".
    EXPECT_EQ(QStringList({fields.latDegree, fields.latMinute, fields.latSecond}),
              QStringList({"40", "0", "0.0000"}));
}

// Minutes and seconds are taken as typed, 60 and more included, as DMSToDegrees adds them.
TEST_P(TransformCoordTest, MinutesAndSecondsOfSixtyOrMoreCountAsTyped) {
    // Each case pairs the typed unit edits with the decimal texts the controller should write.
    struct Case {
        LocateFields typed;
        const char* lng;
        const char* lat;
    };
    // Worked sums: 116 + 75/60 = 117.25. 116 + 30/60 + 90/3600 = 116.525. 39 + 99/60 + 99/3600 =
    // 40.6775. 60/3600 = 0.0166667, written as 0.016667. Unit edits a case leaves unset count as
    // zero.
    const std::vector<Case> cases = {
        {{.lngDegree = "116",
          .lngMinute = "75",
          .lngSecond = "0",
          .latDegree = "39",
          .latMinute = "45",
          .latSecond = "0"},
         "117.250000",
         "39.750000"},
        {{.lngDegree = "116",
          .lngMinute = "30",
          .lngSecond = "90",
          .latDegree = "39",
          .latMinute = "60"},
         "116.525000",
         "40.000000"},
        {{.lngDegree = "116",
          .lngSecond = "3600",
          .latDegree = "39",
          .latMinute = "99",
          .latSecond = "99"},
         "117.000000",
         "40.677500"},
        {{.lngDegree = "116",
          .lngMinute = "0",
          .lngSecond = "60",
          .latDegree = "39",
          .latSecond = "60"},
         "116.016667",
         "39.016667"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lng) + " " + c.lat);
        // OnlyMarker expects exactly one script, so the previous case's marker has to go before
        // each new case.
        fake.page.scripts.clear();
        LocateFields fields = c.typed;
        ASSERT_TRUE(controller.Locate(true, fields));
        EXPECT_EQ(fields.lng, QString::fromLatin1(c.lng));
        EXPECT_EQ(fields.lat, QString::fromLatin1(c.lat));
        // Locating by units writes only the decimal edits, so a typed "75" is not rewritten as a
        // carried value.
        EXPECT_EQ(fields.lngMinute, c.typed.lngMinute) << "the unit edits keep what was typed";
        const Marker marker = OnlyMarker(fake);
        // The tolerance absorbs the six-digit rounding of the expected text, for example
        // 116.016667 against 116 + 1/60.
        EXPECT_NEAR(marker.lng, QString::fromLatin1(c.lng).toDouble(), 1e-6);
        EXPECT_NEAR(marker.lat, QString::fromLatin1(c.lat).toDouble(), 1e-6);
        EXPECT_EQ(marker.zoom, 16);
    }
}

// One input that is not a position: a label for the trace, whether the unit edits are read, and
// the typed fields.
struct NothingCase {
    const char* what;
    bool byDms;
    LocateFields fields;
};

TEST_P(TransformCoordTest, InputThatIsNoPositionDoesNothing) {
    // Zero at both coordinates counts as no position. In the carry cases, 179 + 75/60 = 180.25
    // passes 180 and 89 + 3601/3600 passes 90, although each typed part alone is in range.
    const std::vector<NothingCase> cases = {
        {"empty decimal edits", false, {}},
        {"empty unit edits", true, {}},
        {"zero position", false, {.lng = "0", .lat = "0.0"}},
        {"latitude above 90", false, {.lng = "116.5", .lat = "90.5"}},
        {"latitude below -90", false, {.lng = "116.5", .lat = "-91"}},
        {"longitude above 180", false, {.lng = "180.01", .lat = "39"}},
        {"longitude not a number", false, {.lng = "116.5E", .lat = "39.75"}},
        {"latitude of letters", false, {.lng = "116.5", .lat = "abc"}},
        {"two separators", false, {.lng = "116.5.1", .lat = "39"}},
        {"degrees not an integer", true, {.lngDegree = "116.5", .latDegree = "39"}},
        {"minutes of letters", true, {.lngDegree = "116", .lngMinute = "x", .latDegree = "39"}},
        {"minutes carry the longitude past 180",
         true,
         {.lngDegree = "179", .lngMinute = "75", .latDegree = "39"}},
        {"seconds carry the latitude past 90",
         true,
         {.lngDegree = "116", .latDegree = "89", .latSecond = "3601"}},
        {"latitude 91 degrees", true, {.lngDegree = "116", .latDegree = "91"}},
        {"longitude 181 degrees", true, {.lngDegree = "181", .latDegree = "39"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocateFields fields = c.fields;
        // A refused Locate must leave the typed edits as they were and send no script. The scripts
        // list is not cleared between cases, so any earlier stray script would also fail here.
        EXPECT_FALSE(controller.Locate(c.byDms, fields));
        EXPECT_EQ(fields.lng, c.fields.lng);
        EXPECT_EQ(fields.lat, c.fields.lat);
        EXPECT_EQ(fields.lngDegree, c.fields.lngDegree);
        EXPECT_EQ(fields.latSecond, c.fields.latSecond);
        EXPECT_TRUE(fake.page.scripts.isEmpty());
    }
}

TEST_P(TransformCoordTest, EachConversionAgreesWithTheDatumLibraryLongitudeFirst) {
    // TGLatLng is built latitude first, while Convert below takes the longitude first.
    const engine::TGLatLng typed{39.906769, 116.391270};
    // The expectations are ordered by combo index. 0 converts GCJ02 to WGS84 and 1 converts WGS84
    // to GCJ02. 2 goes from BD09 to WGS84 through GCJ02, and 3 from WGS84 to BD09 through GCJ02.
    const std::vector<engine::TGLatLng> expected = {
        engine::GCJ02ToWGS84(typed),
        engine::WGS84ToGCJ02(typed),
        engine::GCJ02ToWGS84(engine::BD09ToGCJ02LatLng(typed)),
        engine::GCJ02ToBD09LatLng(engine::WGS84ToGCJ02(typed)),
    };
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        fake.page.scripts.clear();
        const auto result =
            controller.Convert(index, QStringLiteral("116.391270"), QStringLiteral("39.906769"));
        ASSERT_TRUE(result.has_value());
        const auto& want = expected[static_cast<std::size_t>(index)];
        // The result text is longitude then latitude, each with eight decimals, joined by a comma
        // with no space, under both separators.
        EXPECT_EQ(*result, QString::fromStdString(engine::FormatFixed(want.lng, 8) + "," +
                                                  engine::FormatFixed(want.lat, 8)));
        // Each conversion must move the point, so that a Convert returning its input unchanged
        // cannot pass the comparison.
        EXPECT_NE(want, typed);
        const Marker marker = OnlyMarker(fake);
        // The marker is placed at the converted point, not the typed one.
        EXPECT_NEAR(marker.lat, want.lat, 1e-8);
        EXPECT_NEAR(marker.lng, want.lng, 1e-8);
        EXPECT_EQ(marker.zoom, 16);
    }
}

TEST_P(TransformCoordTest, ConversionOfNoPositionDoesNothing) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "39.9"}, {"abc", "39.9"}, {"116.4", "1e"}, {"181", "39.9"}, {"116.4", "-90.1"}};
    for (const auto& [lng, lat] : cases) {
        SCOPED_TRACE(lng.toStdString() + " " + lat.toStdString());
        EXPECT_FALSE(controller.Convert(1, lng, lat).has_value());
        EXPECT_TRUE(fake.page.scripts.isEmpty());
    }
}

TEST_P(TransformCoordTest, LocaleSeparatorReadsInConversion) {
    // Only the longitude carries the locale separator, and only the longitude part of the result
    // is compared.
    const QString lng = GetParam() == QStringLiteral(",") ? QStringLiteral("116,39127")
                                                          : QStringLiteral("116.39127");
    const auto result = controller.Convert(1, lng, QStringLiteral("39.906769"));
    ASSERT_TRUE(result.has_value());
    const auto want = engine::WGS84ToGCJ02({39.906769, 116.39127});
    EXPECT_TRUE(result->startsWith(QString::fromStdString(engine::FormatFixed(want.lng, 8))));
}

// The form is built on the fake services, and each listed object name must match exactly one
// widget.
TEST(TransformCoordForm, NamedWidgetsAndInputModeColours) {
    FakeServices fake;
    geodataui::TfrmTransformCoord form(fake.page, fake.messages);
    for (const char* name :
         {"rbDegree", "rbDMS", "edtLngDegree", "edtLngMinute", "edtLngSecond", "edtLatDegree",
          "edtLatMinute", "edtLatSecond", "edtLng", "edtLat", "btnClear", "btnLoaction", "cbbType",
          "edtlngTest", "edtLatTest", "edtlatlngTest", "btnHelpTest", "btnwgs84ToWars"}) {
        EXPECT_EQ(form.findChildren<QWidget*>(QLatin1String(name)).size(), 1) << name;
    }
    auto* rbDegree = form.findChild<QRadioButton*>(QStringLiteral("rbDegree"));
    auto* edtLng = form.findChild<QLineEdit*>(QStringLiteral("edtLng"));
    auto* edtLngDegree = form.findChild<QLineEdit*>(QStringLiteral("edtLngDegree"));
    // The combo starts at index 1, which is the WGS84 to GCJ02 conversion in the order used above.
    EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("cbbType"))->currentIndex(), 1);
    // The Base palette colour tells the two edit groups apart. Clicking rbDegree swaps which group
    // has edtLng's starting colour, and edtLng stays editable afterwards.
    const auto base = [](QLineEdit* edit) { return edit->palette().color(QPalette::Base); };
    const QColor window = base(edtLng);
    EXPECT_NE(base(edtLngDegree), window);
    rbDegree->click();
    EXPECT_EQ(base(edtLngDegree), window);
    EXPECT_NE(base(edtLng), window);
    EXPECT_FALSE(edtLng->isReadOnly());
}

TEST(TransformCoordForm, LocateAndConvertThroughTheWidgets) {
    FakeServices fake;
    geodataui::TfrmTransformCoord form(fake.page, fake.messages);
    // Looks up a line edit by its object name; it returns null if the name is wrong.
    const auto edit = [&](const char* name) {
        return form.findChild<QLineEdit*>(QLatin1String(name));
    };
    edit("edtLng")->setText(QStringLiteral("116.5"));
    edit("edtLat")->setText(QStringLiteral("39.75"));
    form.findChild<QPushButton*>(QStringLiteral("btnLoaction"))->click();
    EXPECT_EQ(edit("edtLngMinute")->text(), QStringLiteral("30"));
    EXPECT_EQ(edit("edtLatSecond")->text(), QStringLiteral("0.0000"));

    // A western position shows its sign on every part and reads back the same.
    edit("edtLng")->setText(QStringLiteral("-6.5"));
    edit("edtLat")->setText(QStringLiteral("-33.75"));
    form.findChild<QPushButton*>(QStringLiteral("btnLoaction"))->click();
    EXPECT_EQ(edit("edtLngDegree")->text(), QStringLiteral("-6"));
    EXPECT_EQ(edit("edtLngMinute")->text(), QStringLiteral("-30"));
    EXPECT_EQ(edit("edtLatMinute")->text(), QStringLiteral("-45"));
    // After rbDegree is clicked, the locate button refills edtLng from the unit edits, so the
    // signed parts must sum back to -6.500000.
    form.findChild<QRadioButton*>(QStringLiteral("rbDegree"))->click();
    edit("edtLng")->clear();
    form.findChild<QPushButton*>(QStringLiteral("btnLoaction"))->click();
    EXPECT_EQ(edit("edtLng")->text(), QStringLiteral("-6.500000"));
    EXPECT_EQ(edit("edtLat")->text(), QStringLiteral("-33.750000"));

    // The conversion reads the test edits' starting text and the combo's starting index 1, so the
    // result must match WGS84ToGCJ02 of that point.
    form.findChild<QPushButton*>(QStringLiteral("btnwgs84ToWars"))->click();
    const auto want = engine::WGS84ToGCJ02({39.906769, 116.391270});
    EXPECT_EQ(edit("edtlatlngTest")->text(),
              QString::fromStdString(engine::FormatFixed(want.lng, 8) + "," +
                                     engine::FormatFixed(want.lat, 8)));

    // Clear empties the locate edits but leaves the conversion edits at their starting text.
    form.findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
    EXPECT_TRUE(edit("edtLng")->text().isEmpty());
    EXPECT_TRUE(edit("edtLatDegree")->text().isEmpty());
    EXPECT_EQ(edit("edtlngTest")->text(), QStringLiteral("116.391270"));

    // The help button must show exactly one message through the fake message service.
    form.findChild<QPushButton*>(QStringLiteral("btnHelpTest"))->click();
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].caption, QStringLiteral("帮助"));
    EXPECT_TRUE(fake.messages.shown[0].text.startsWith(QStringLiteral("【地球坐标】")));
}

}  // namespace
