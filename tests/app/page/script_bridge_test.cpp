/*
 * Tests the bridge that publishes a processor object to a web page and gives the page ten
 * functions that forward to the processor's callbacks. The fixture wires every callback, and the
 * return-value signal, to append one text line to calls_, then attaches the bridge before any page
 * loads. Each test writes and loads a small HTML page, runs script in it, waits until enough lines
 * arrive and compares them. TearDown fails any test whose page reported a script error; the last
 * test checks the generated bridge script without a page.
 */
#include "app/page/script_bridge.h"

#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include "app/page/js_processor.h"
#include "app/page/script_text.h"
#include "app/support/qt_print.h"
#include "engine/core/number_format.h"
#include "support/temp_dir.h"
#include "web_page_harness.h"

namespace {

using app::JsString;
using testmainwindow::RunScript;
using testmainwindow::WaitUntil;

// A page with the bridge whose processor writes every callback as one line.
class ScriptBridgeTest : public ::testing::Test {
  protected:
    // profile_ is declared before page_ and processor_ before bridge_, so both references point at
    // objects already built, and they are destroyed after the objects that use them.
    ScriptBridgeTest() : page_(&profile_), bridge_(processor_) {
        // Numbers are written by engine::FormatFloat, so a whole value prints bare:
        // mapCenterChangedEvent(30, 120) is expected as "center 30 120".
        auto number = [](double v) { return QString::fromStdString(engine::FormatFloat(v)); };
        processor_.OnMapMouseMove = [this, number](double lat, double lng) {
            calls_ << "mouse " + number(lat) + " " + number(lng);
        };
        processor_.OnMapZoomChanged = [this](int zoom) {
            calls_ << "zoom " + QString::number(zoom);
        };
        processor_.OnMapCenterChanged = [this, number](double lat, double lng) {
            calls_ << "center " + number(lat) + " " + number(lng);
        };
        processor_.OnPlotLatlngsEvent = [this](const QString& s) { calls_ << "area " + s; };
        processor_.OnMapMarkerClickEvent = [this](const QString& s) { calls_ << "click " + s; };
        processor_.OnPlotElevation = [this](const QString& s) { calls_ << "elevation " + s; };
        processor_.OnMapBoundsChanged = [this](const QString& s) { calls_ << "bounds " + s; };
        processor_.OnMapMarkerDblClickEvent = [this](const QString& s) {
            calls_ << "dblclick " + s;
        };
        processor_.OnMarkerCompletedEvent = [this, number](const QString& id, double lat,
                                                           double lng, const QString& name,
                                                           const QString& content, bool isNew) {
            // Empty name and content leave runs of spaces, as in "marker 12 39.5 116   old"; isNew
            // prints as new or old.
            calls_ << "marker " + id + " " + number(lat) + " " + number(lng) + " " + name + " " +
                          content + " " + (isNew ? "new" : "old");
        };
        // The return value comes through a signal, not a callback; each emission records the value
        // current at that moment.
        QObject::connect(&processor_, &app::TJsProcessor::jsReturnValueChanged,
                         [this] { calls_ << "return " + processor_.JsReturnValue(); });
        // Attaching before any load puts the bridge script in place for scripts that run while the
        // page is parsed, as the first test needs.
        bridge_.Attach(page_);
    }

    void TearDown() override {
        // page_.errors collects uncaught page errors, so a test that passes its checks still fails
        // on a broken script.
        EXPECT_EQ(page_.errors, QStringList()) << "script errors in the test page";
    }

    // Loads a page whose body runs `script` while the document is parsed.
    void LoadPage(const QString& script) {
        // The script is pasted raw into a script element, so the text given must not hold a
        // closing script tag.
        testsupport::WriteFileBytes(dir_ / "page.html",
                                    ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
                                     "<body><script>" +
                                     script + "</script></body></html>")
                                        .toStdString());
        ASSERT_TRUE(testmainwindow::LoadAndWait(
            page_, QUrl::fromLocalFile(QString::fromStdString((dir_ / "page.html").string()))));
    }

    // Uses at least, not exactly: callers compare the full list after the wait, and an empty
    // result means the time ran out first.
    bool WaitForCalls(int count) {
        return WaitUntil([this, count] { return calls_.size() >= count; });
    }

    testsupport::TempDir dir_;
    QWebEngineProfile profile_;  // off the record
    testmainwindow::RecordingPage page_;
    app::TJsProcessor processor_;
    app::TNCJsExtended bridge_;
    QStringList calls_;
};

// Lines expected from kCallAllTen, in call order; the first comes from the return-value signal.
const QStringList kAllTen = {
    "return first",
    "mouse 39.5 116.25",
    "zoom 15",
    "center 30 120",
    "area 116.1,39.1,116.2,39.2",
    "click poi-7",
    "elevation e",
    "bounds b",
    "dblclick poi-8",
    "marker 1700000000000 39.9 116.4 名称 内容 new",
};

// The marker id is passed as text, so the large number arrives unchanged rather than reformatted
// as a float.
const char kCallAllTen[] = R"JS(
  setJsReturnValue('first');
  mapMousemoveEvent(39.5, 116.25);
  mapZoomChangedEvent(15);
  mapCenterChangedEvent(30, 120);
  plotLatlngsEvent('116.1,39.1,116.2,39.2');
  mapMarkerClickEvent('poi-7');
  plotElevationEvent('e');
  mapBoundsChangedEvent('b');
  mapMarkerDblClickEvent('poi-8');
  markerCompletedEvent('1700000000000', 39.9, 116.4, '名称', '内容', true);
)JS";

TEST_F(ScriptBridgeTest, CallsBeforeTheChannelIsUpArriveInOrder) {
    // The body script runs while the page is parsed, long before the channel answers.
    LoadPage(QString::fromUtf8(kCallAllTen));
    // On a timeout the lines that did arrive are printed, showing which call stopped the flow.
    ASSERT_TRUE(WaitForCalls(kAllTen.size())) << calls_.join('\n').toStdString();
    EXPECT_EQ(calls_, kAllTen);
    EXPECT_EQ(processor_.JsReturnValue(), "first");
}

TEST_F(ScriptBridgeTest, EachFunctionReachesItsHandlerOnceTheChannelIsUp) {
    LoadPage("");
    // One call that arrives proves the channel is up; the list is then cleared so that only the
    // ten are compared.
    RunScript(page_, "setJsReturnValue('ready')");
    ASSERT_TRUE(WaitForCalls(1));
    calls_.clear();
    RunScript(page_, QString::fromUtf8(kCallAllTen));
    ASSERT_TRUE(WaitForCalls(kAllTen.size()));
    EXPECT_EQ(calls_, kAllTen);
    // The last of two values is the one kept.
    RunScript(page_, "setJsReturnValue('a'); setJsReturnValue('b');");
    // Each setJsReturnValue emits the signal once, so two more lines arrive: "return a", then
    // "return b".
    ASSERT_TRUE(WaitForCalls(kAllTen.size() + 2));
    EXPECT_EQ(processor_.JsReturnValue(), "b");
}

TEST_F(ScriptBridgeTest, WrongArgumentCountThrowsErrorParametersAtOnce) {
    LoadPage("");
    // The page functions check their argument count and throw at once, before anything is sent, so
    // each refusal can be caught synchronously; too many arguments are refused as well as too few.
    const QVariant messages = RunScript(page_, R"JS((function () {
      var out = [];
      function attempt(f) {
        try { f(); out.push('accepted'); } catch (e) { out.push(e.message); }
      }
      attempt(function () { markerCompletedEvent('1', 2, 3, 'n', 'c'); });
      attempt(function () { setJsReturnValue(); });
      attempt(function () { mapZoomChangedEvent(1, 2); });
      attempt(function () { mapCenterChangedEvent(1); });
      return out.join('|');
    })())JS");
    EXPECT_EQ(messages.toString(),
              "Error Parameters|Error Parameters|Error Parameters|Error Parameters");
    // None of the refused calls reaches the host: the next call is the first to arrive.
    RunScript(page_, "mapZoomChangedEvent(3)");
    ASSERT_TRUE(WaitForCalls(1));
    EXPECT_EQ(calls_, QStringList{"zoom 3"});
}

TEST_F(ScriptBridgeTest, OnlyWholeZoomsArrive) {
    LoadPage("");
    // Fractions, values beyond an int, NaN, Infinity, a string and an object are all dropped,
    // leaving only 7; the final setJsReturnValue marks the end because dropped calls produce
    // nothing to wait for.
    RunScript(page_,
              "mapZoomChangedEvent(10.5); mapZoomChangedEvent(1e12); mapZoomChangedEvent(NaN);"
              "mapZoomChangedEvent(-2.7); mapZoomChangedEvent(Infinity); mapZoomChangedEvent('12');"
              "mapZoomChangedEvent({}); mapZoomChangedEvent(7);"
              "setJsReturnValue('done')");
    ASSERT_TRUE(WaitUntil([this] { return calls_.contains("return done"); }));
    EXPECT_EQ(calls_, (QStringList{"zoom 7", "return done"}));
}

TEST_F(ScriptBridgeTest, TextArrivesUnchanged) {
    LoadPage("");
    // Quotes, backslashes, CRLF, U+2028 and U+2029, a closing script tag, a comment opener, CJK
    // and a character outside the BMP must all survive JsString's quoting for the script to parse
    // and the text to round-trip.
    const QString text = QString("say \"hi\" 'x' C:\\tiles\\ line\r\nnext ") + QChar(0x2028) +
                         QChar(0x2029) + " </script><!-- 中文 " + QString::fromUcs4(U"\U0001F600");
    RunScript(page_, app::JsCall("plotLatlngsEvent", {JsString(text)}) +
                         app::JsCall("setJsReturnValue", {JsString(text)}));
    ASSERT_TRUE(WaitForCalls(2));
    EXPECT_EQ(calls_.value(0), "area " + text);
    EXPECT_EQ(processor_.JsReturnValue(), text);
}

TEST_F(ScriptBridgeTest, ArgumentsOfOtherKindsArriveEmpty) {
    LoadPage("");
    RunScript(page_,
              "plotLatlngsEvent({a: 1}); mapMousemoveEvent(null, undefined);"
              "markerCompletedEvent(12, '39.5', 116, [], null, {});");
    ASSERT_TRUE(WaitForCalls(3));
    // An object for a text parameter becomes empty text, and null or undefined for numbers become
    // 0.
    EXPECT_EQ(calls_.value(0), "area ");
    EXPECT_EQ(calls_.value(1), "mouse 0 0");
    // The number 12 becomes the text "12" and the text '39.5' the number 39.5, while [], null and
    // {} become empty text and false ("old").
    EXPECT_EQ(calls_.value(2), "marker 12 39.5 116   old");
}

// Besides the callbacks, the page has the published object's variables: the object itself,
// the two return-value variables as empty texts and the nine event fields and properties as
// bare variables. They hold what they held when the document was made.
TEST_F(ScriptBridgeTest, ThePublishedObjectsVariablesAreDeclared) {
    // Counts the eighteen names that exist on window yet hold undefined, and reads the type of
    // TJsProcessor and both return-value variables.
    const QString seen = R"JS((function () {
      var names = ['FOnMapMousemoveEvent', 'FOnMapZoomChangedEvent', 'FOnMapCenterChangedEvent',
        'FOnPlotElevationEvent', 'FOnPlotLatlngsEvent', 'FOnMapBoundsChangedEvent',
        'FOnMapMarkerClickEvent', 'FOnMapMarkerDblClickEvent', 'FOnMarkerCompletedEvent',
        'OnMapMouseMove', 'OnMapZoomChanged', 'OnMapCenterChanged', 'OnPlotElevation',
        'OnPlotLatlngsEvent', 'OnMapBoundsChanged', 'OnMapMarkerClickEvent',
        'OnMapMarkerDblClickEvent', 'OnMarkerCompletedEvent'];
      var bare = names.filter(function (n) { return (n in window) && window[n] === undefined; });
      return [typeof TJsProcessor, JSON.stringify(FJsReturnValue),
              JSON.stringify(JsReturnValue), bare.length + ' of ' + names.length].join('|');
    })())JS";
    // As the page's own scripts see them while it is parsed, and later.
    LoadPage("window.seenAtStart = " + seen + ";");
    // TJsProcessor is an object, both return values are empty texts and all eighteen names are
    // bare.
    const QString expected = R"(object|""|""|18 of 18)";
    EXPECT_EQ(RunScript(page_, "window.seenAtStart").toString(), expected);
    RunScript(page_, "setJsReturnValue('x')");
    ASSERT_TRUE(WaitForCalls(1));
    // After the host's value changes to 'x', the page's variables still read as they did at start.
    EXPECT_EQ(RunScript(page_, seen).toString(), expected)
        << "the host's value does not show in the page's variables";
}

TEST_F(ScriptBridgeTest, UncaughtScriptErrorsOfThePageAreSeen) {
    // The guard every case here relies on: an error in a page shows up in the list.
    LoadPage("window.setTimeout(function () { throw new Error('boom'); }, 0);");
    ASSERT_TRUE(WaitUntil([this] { return !page_.errors.isEmpty(); }));
    EXPECT_TRUE(page_.errors.join(' ').contains("boom"));
    // The expected error is cleared here, or TearDown would fail this test.
    page_.errors.clear();
}

TEST(ScriptBridgeSource, DeclaresTheTenCallbacksWithTheirParameters) {
    // Each function's parameter list comes from the published object's methods: its length
    // is the arity checked in the page, its entries the empty value of each parameter.
    const QString source = app::BridgeScriptSource();
    // The channel's client library is part of the generated source, not loaded from elsewhere.
    EXPECT_TRUE(source.contains("QWebChannel")) << "the channel's client library is inlined";
    // A single empty value per parameter sets the arity: zoom's one parameter defaults to null,
    // unlike the 0 used for coordinates.
    for (const char* signature : {
             R"("setJsReturnValue":[''])",
             R"("mapMousemoveEvent":[0,0])",
             R"("mapZoomChangedEvent":[null])",
             R"("mapCenterChangedEvent":[0,0])",
             R"("plotLatlngsEvent":[''])",
             R"("mapMarkerClickEvent":[''])",
             R"("plotElevationEvent":[''])",
             R"("mapBoundsChangedEvent":[''])",
             R"("mapMarkerDblClickEvent":[''])",
             R"("markerCompletedEvent":['',0,0,'','',false])",
         }) {
        EXPECT_TRUE(source.contains(QString::fromUtf8(signature))) << signature;
    }
    EXPECT_EQ(app::PageCallbackNames().size(), 10);
}

}  // namespace
