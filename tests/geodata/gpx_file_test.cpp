/*
 * Tests how TGPXFile reads GPX text into a TGPX document and writes it back out. A test points the
 * file's GPXd at a document on the stack. It then fills the document with ImportGPXFile or
 * ImportGPXString, or writes it with ExportGPX, and checks the fields, the summary lines in mLog
 * or the written bytes. A read adds to what the document already holds. The flags in GPXOptions
 * (DeleteNullData, GPX_Style, PreserveXMLNS, Compress) change what is read or written. Some tests
 * hand the output to gpsbabel or a namespace-aware XML reader, and one times a large read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "engine/core/number_format.h"
#include "geodata/gpx/gpx_file.h"
#include "gpx_test_points.h"
#include "gpx_test_support.h"
#include "support/cpu_timer.h"
#include "support/temp_dir.h"

namespace geodata {
namespace {

using testing::Fixture;
using testing::Wpt;

// Date plus time of day, so At(2014, 7, 4) is midnight at the start of that day; results are
// compared with EXPECT_DOUBLE_EQ.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

TEST(GpxRead, TrackAndWaypointsWrittenByGpsbabel) {
    TGPX doc;
    TGPXFile file;
    // GPXd must be set before any import or export. doc is declared first, so it outlives file.
    file.GPXd = &doc;
    // Two different fixtures go into the same document, one giving the track and the other the
    // waypoints and bounds.
    file.ImportGPXFile(Fixture("track.gpx"));
    file.ImportGPXFile(Fixture("places.gpx"));
    ASSERT_TRUE(file.Loaded);

    ASSERT_EQ(doc.trk.Count(), 1);
    ASSERT_EQ(doc.trk.Tracks(0).Count(), 1);
    const TGPXtrkseg& seg = doc.trk.Tracks(0).trkseg(0);
    ASSERT_EQ(seg.Count(), 6);
    // Exact comparison: the decimal text in the file must parse to the same double as the literal.
    EXPECT_EQ(seg.trkpt(0).Latitude, 39.9042);
    EXPECT_EQ(seg.trkpt(0).Longitude, 116.4074);
    EXPECT_EQ(seg.trkpt(0).Altitude, 44.5);
    EXPECT_DOUBLE_EQ(seg.trkpt(0).DateTime, At(2014, 7, 3, 23, 58, 30));
    // The track runs over midnight, so point 3 falls at the start of the next day.
    EXPECT_DOUBLE_EQ(seg.trkpt(3).DateTime, At(2014, 7, 4));
    EXPECT_EQ(seg.trkpt(5).name, "BJ6");
    EXPECT_TRUE(seg.filled);

    ASSERT_EQ(doc.wpt.Count(), 3);
    EXPECT_EQ(doc.wpt.WayPoints(0).Latitude, -34.6037);
    EXPECT_EQ(doc.wpt.WayPoints(0).Longitude, -58.3816);
    // The file must escape & and < to be well-formed; the document holds the decoded characters.
    EXPECT_EQ(doc.wpt.WayPoints(0).desc, "Buenos Aires & centre");
    EXPECT_EQ(doc.wpt.WayPoints(2).cmt, "Sydney <harbour>");
    // 255 is the value sat takes when the element is absent or unreadable.
    EXPECT_EQ(doc.wpt.WayPoints(1).sat, 255);
    // xmlns keeps the root's namespace attribute as written, name and quotes included.
    EXPECT_EQ(doc.xmlns, "xmlns=\"http://www.topografix.com/GPX/1/1\"");
    EXPECT_TRUE(doc.Metadata.Bounds.filled);
    EXPECT_EQ(doc.Metadata.Bounds.minlat, -34.6037);

    // The counts of the second read cover the whole document.
    ASSERT_EQ(file.mLog.size(), 6u);
    // Each read appends three lines: waypoints, routes, tracks. Index 2 is the first read's track
    // line.
    EXPECT_EQ(file.mLog[0], "0 waypoints");
    EXPECT_EQ(file.mLog[2], "1 tracks (6 points in 1 track segments)");
    EXPECT_EQ(file.mLog[3], "3 waypoints");
    EXPECT_EQ(file.mLog[4], "0 routes (0 points)");

    // Nothing is merged or deduplicated: reading the same file again adds a second copy of its
    // track.
    file.ImportGPXFile(Fixture("track.gpx"));
    EXPECT_EQ(doc.trk.Count(), 2) << "a second read adds to the document";
    // The last line of a read is its track line, with totals over the whole document: 2 tracks, 6
    // + 6 points.
    EXPECT_EQ(file.mLog.back(), "2 tracks (12 points in 2 track segments)");
}

// The input mixes the reader's edge cases: an upper-case root and WPT, a waypoint with no lat/lon,
// an impossible date, a style element inside a route's extensions, a prefixed color on a track, an
// empty segment, and an empty extensions element nested inside the root's extensions.
constexpr const char* kElementRules = R"(<?xml version="1.0"?>
<GPX version="1.1" creator="x" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1"
     xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <metadata>
    <name>Trip</name>
    <author>Plain Author<email id="me" domain="example.org"/></author>
    <copyright author="Me &amp; Co"><year>2014</year><license>CC</license></copyright>
    <link>http://example.org/plain</link>
    <time>2014-07-03T10:20:30Z</time>
    <bounds minlat="1.5" maxlon="3"/>
    <extensions><a>1</a></extensions>
  </metadata>
  <WPT><Name>no position</Name><fix>3D</fix><sat>7</sat><hdop>0</hdop><vdop>1.5</vdop>
    <time>2014-13-40T10:20:30Z</time><dgpsid>12</dgpsid>
    <link href="http://example.org/a"><text>A</text><type>text/html</type></link>
    <extensions><gpxtpx:TrackPointExtension><gpxtpx:hr>120</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions>
  </WPT>
  <wpt lat="1" lon="2"><ele> 12.5 </ele><magvar>x</magvar></wpt>
  <rte><desc>Described</desc><number>4</number><type>walk</type>
    <extensions>
      <line xmlns="http://www.topografix.com/GPX/gpx_style/0/2"><color>ff8800</color><opacity>0.5</opacity></line>
      <other k="v">kept</other>
    </extensions>
    <rtept lat="3" lon="4"/><rtept lat="5" lon="6"/>
  </rte>
  <trk><name>T</name><topografix:color xmlns:topografix="urn:t">00ff00</topografix:color>
    <trkseg><trkpt lat="7" lon="8"/><extensions><s>1</s></extensions></trkseg>
    <trkseg/>
  </trk>
  <extensions><extensions/></extensions>
</GPX>)";

TEST(GpxRead, ElementRules) {
    TGPX doc;
    TGPXFile file;
    file.GPXd = &doc;
    // With DeleteNullData, a 0 read from an optional number counts as absent (hdop below).
    file.GPXOptions.DeleteNullData = true;
    file.ImportGPXString(kElementRules);
    ASSERT_TRUE(file.Loaded);

    const TGPXmetadata& m = doc.Metadata;
    EXPECT_EQ(m.name, "Trip");
    // The author's text content becomes the name, and the email child fills id and domain from its
    // attributes.
    EXPECT_EQ(m.author.name, "Plain Author");
    EXPECT_EQ(m.author.email.id, "me");
    EXPECT_EQ(m.author.email.domain, "example.org");
    // Attribute values are entity-decoded like element text.
    EXPECT_EQ(m.Copyright.author, "Me & Co");
    EXPECT_EQ(m.Copyright.year, 2014);
    // A link given as element text, without an href attribute, still fills href.
    EXPECT_EQ(m.Link.href, "http://example.org/plain");
    EXPECT_DOUBLE_EQ(m.mtime, At(2014, 7, 3, 10, 20, 30));
    EXPECT_EQ(m.Bounds.minlat, 1.5);
    EXPECT_EQ(m.Bounds.maxlon, 3);
    // A bounds attribute that is left out reads as 0.
    EXPECT_EQ(m.Bounds.minlon, 0);
    // Extensions are kept as their raw inner XML text.
    EXPECT_EQ(m.extensions, "<a>1</a>");
    // Every namespace attribute of the root is kept in xmlns, not only the default one.
    EXPECT_NE(doc.xmlns.find("xmlns:gpxtpx=\"http://www.garmin.com/"), std::string::npos);

    ASSERT_EQ(doc.wpt.Count(), 2);
    const TGPXwpt& a = doc.wpt.WayPoints(0);
    // A waypoint without coordinates is still added, at 0, 0.
    EXPECT_EQ(a.Latitude, 0);
    EXPECT_EQ(a.Longitude, 0);
    // <Name> fills name, just as <WPT> and <GPX> were accepted: element names are matched
    // regardless of case.
    EXPECT_EQ(a.name, "no position");
    // The fix value is lower-cased.
    EXPECT_EQ(a.fix, "3d");
    EXPECT_EQ(a.sat, 7);
    EXPECT_EQ(a.hdop, -1) << "0 is absent with DeleteNullData";
    EXPECT_EQ(a.vdop, 1.5);
    EXPECT_EQ(a.DateTime, 0) << "an impossible date reads as no time";
    EXPECT_EQ(a.dgpsid, 12);
    EXPECT_EQ(a.Link.href, "http://example.org/a");
    EXPECT_EQ(a.Link.ltype, "text/html");
    EXPECT_EQ(
        a.extensions,
        "<gpxtpx:TrackPointExtension><gpxtpx:hr>120</gpxtpx:hr></gpxtpx:TrackPointExtension>");
    // Whitespace around a number is trimmed, and a magvar that is not a number reads as 0.
    EXPECT_EQ(doc.wpt.WayPoints(1).Altitude, 12.5);
    EXPECT_EQ(doc.wpt.WayPoints(1).magvar, 0);
    // The rejected date text must show up in some log line.
    bool logged = false;
    for (const auto& line : file.mLog) {
        logged = logged || line.find("2014-13-40") != std::string::npos;
    }
    EXPECT_TRUE(logged);

    ASSERT_EQ(doc.rte.Count(), 1);
    const TGPXrte& r = doc.rte.Routes(0);
    // The route has a desc but no name, and name takes the desc text.
    EXPECT_EQ(r.name, "Described");
    EXPECT_EQ(r.number, 4);
    EXPECT_EQ(r.rtype, "walk");
    // The gpx_style line element is moved into LineStyle, with the colour in upper case, and taken
    // out of extensions. Any other extension element stays.
    EXPECT_EQ(r.LineStyle.ColorStr(), "FF8800");
    EXPECT_EQ(r.LineStyle.Opacity(), 0.5);
    EXPECT_EQ(r.extensions, "<other k=\"v\">kept</other>");
    EXPECT_EQ(r.Count(), 2);

    ASSERT_EQ(doc.trk.Count(), 1);
    const TGPXtrk& t = doc.trk.Tracks(0);
    // A prefixed color element directly in the track also fills the track's line style.
    EXPECT_EQ(t.LineStyle.ColorStr(), "00FF00");
    ASSERT_EQ(t.Count(), 2);
    // Segment extensions written after the points still belong to that segment, and the empty
    // <trkseg/> still makes a segment.
    EXPECT_EQ(t.trkseg(0).extensions, "<s>1</s>");
    EXPECT_EQ(t.trkseg(1).Count(), 0);
    // Root extensions that hold only an empty extensions element give empty text.
    EXPECT_EQ(doc.extension.text, "");
}

// Integer elements: a number within the signed 32-bit range is read as it stands; absent, not a
// number or outside that range, the field takes its default (-1; 255 for sat) and the element
// is left out when the document is written back, so that no negative count reaches the file.
TEST(GpxRead, IntegersPastThirtyTwoBitsTakeTheDefaultAndAreNotWrittenBack) {
    struct Case {
        std::string text;
        std::int32_t value;  // year, route and track number, dgpsid
        int sat;
    };
    const std::vector<Case> cases = {
        {"7", 7, 7},
        {" 12 ", 12, 12},
        {"2147483647", 2147483647, 255},  // sat keeps the low 8 bits
        {"2147483648", -1, 255},
        {"4294967297", -1, 255},
        {"-2147483649", -1, 255},
        {"99999999999999999999999", -1, 255},
        {"1e3", -1, 255},
        {"abc", -1, 255},
        {"", -1, 255},
    };
    // One temporary folder serves every case; each case overwrites out.gpx.
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        const std::string& t = c.text;
        TGPX doc;
        TGPXFile file;
        file.GPXd = &doc;
        file.ImportGPXString(
            "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><metadata><copyright "
            "author=\"A\"><year>" +
            t + "</year></copyright></metadata><wpt lat=\"1\" lon=\"2\"><sat>" + t +
            "</sat><dgpsid>" + t + "</dgpsid></wpt><rte><number>" + t +
            "</number><rtept lat=\"1\" lon=\"2\"/></rte><trk><number>" + t +
            "</number><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>");
        ASSERT_TRUE(file.Loaded);
        EXPECT_EQ(doc.Metadata.Copyright.year, c.value);
        EXPECT_EQ(doc.rte.Routes(0).number, c.value);
        EXPECT_EQ(doc.trk.Tracks(0).number, c.value);
        EXPECT_EQ(doc.wpt.WayPoints(0).dgpsid, c.value);
        EXPECT_EQ(doc.wpt.WayPoints(0).sat, c.sat);

        file.ExportGPX(dir / "out.gpx");
        const std::string written = testsupport::ReadFileBytes(dir / "out.gpx");
        const auto count = [&written](const std::string& element) {
            std::size_t found = 0;
            for (auto at = written.find(element); at != std::string::npos;
                 at = written.find(element, at + 1)) {
                ++found;
            }
            return found;
        };
        // For 7 this is ">7<". For a default it is ">-1<", which must then occur zero times.
        const std::string value = ">" + std::to_string(c.value) + "<";
        const std::size_t kept = c.value == -1 ? 0 : 1;
        EXPECT_EQ(count("<year>"), kept) << written;
        EXPECT_EQ(count("<year" + value), kept) << written;
        // Both the route and the track write a number element, hence twice the count.
        EXPECT_EQ(count("<number>"), 2 * kept) << written;
        EXPECT_EQ(count("<number" + value), 2 * kept) << written;
        EXPECT_EQ(count("<dgpsid" + value), kept) << written;
        // sat is dropped when it is 255, so for 2147483647 the year and numbers are written but
        // sat is not.
        EXPECT_EQ(count("<sat>"), c.sat == 255 ? 0u : 1u) << written;
        // No other negative value is set in the input, so any ">-" would come from a written
        // default.
        EXPECT_EQ(count(">-"), 0u) << "no negative number is written: " << written;
    }
}

TEST(GpxRead, UnreadableInputLeavesTheDocumentAlone) {
    TGPX doc;
    // A document that already holds a waypoint shows that failed reads neither clear it nor add to
    // it.
    doc.wpt.Add(Wpt(1, 2));
    TGPXFile file;
    file.GPXd = &doc;
    // Malformed XML (an unclosed wpt) produces a single log line and none of the count lines.
    file.ImportGPXString("<gpx><wpt lat=\"1\"></gpx>");
    ASSERT_EQ(file.mLog.size(), 1u);
    EXPECT_NE(file.mLog[0].find(" ("), std::string::npos);
    // Well-formed XML whose root is not gpx is rejected with its own message.
    file.ImportGPXString("<kml><Placemark/></kml>");
    EXPECT_EQ(file.mLog.back(), "File not loaded");
    testsupport::TempDir dir;
    // A missing file fails while the data source is loaded, and the log names that step.
    file.ImportGPXFile(dir / "missing.gpx");
    EXPECT_NE(file.mLog.back().find("(LoadDataSource"), std::string::npos);
    EXPECT_EQ(doc.wpt.Count(), 1);
    // Loaded reflects the last read, which failed.
    EXPECT_FALSE(file.Loaded);
}

TGPX& SampleDocument(TGPX& doc) {
    doc.creator = "Vantorel \"test\" & co";
    doc.Metadata.name = "Trip <1>";
    doc.Metadata.filled = true;
    doc.Metadata.author.name = "Ann";
    doc.Metadata.author.filled = true;
    doc.Metadata.author.email = {"ann", "example.org", true};
    doc.Metadata.Copyright.author = "Ann & Bob";
    doc.Metadata.Copyright.year = 2014;
    doc.Metadata.Copyright.filled = true;
    auto w = Wpt(-34.6037, -58.3816, 25, At(2015, 1, 2, 12));
    w->name = "Obelisco";
    w->desc = "Buenos Aires & centre";
    w->sat = 8;
    w->hdop = 0.9;
    w->dgpsid = 3;
    w->magvar = -3.1;
    w->Link = {"http://example.org/?a=1&b=\"2\"", "site", "", true};
    doc.wpt.Add(std::move(w));
    // Coordinates this small would show an exponent in some number formats; the writer must give
    // plain decimals.
    doc.wpt.Add(Wpt(0.00001, -0.00002));
    auto route = std::make_unique<TGPXrte>();
    route->name = "R";
    route->LineStyle.SetColorStr("FF0000");
    route->LineStyle.SetOpacity(0.5);
    route->Add(Wpt(1, 1));
    route->Add(Wpt(2, 2));
    doc.rte.Add(std::move(route));
    auto track = std::make_unique<TGPXtrk>();
    track->name = "T";
    auto seg = std::make_unique<TGPXtrkseg>();
    seg->Add(Wpt(39.9042, 116.4074, 44.5, At(2014, 7, 3, 23, 58, 30)));
    seg->Add(Wpt(39.9051, 116.4083, 45, At(2014, 7, 3, 23, 59)));
    track->Add(std::move(seg));
    doc.trk.Add(std::move(track));
    return doc;
}

TEST(GpxWrite, PointsInSchemaOrderWithEscapingAndPlainDecimals) {
    TGPX doc;
    SampleDocument(doc);
    TGPXFile file;
    file.GPXd = &doc;
    testsupport::TempDir dir;
    // Set by hand to check that a successful export clears it.
    file.Modified = true;
    file.ExportGPX(dir / "out.gpx");
    EXPECT_FALSE(file.Modified);
    const std::string text = testsupport::ReadFileBytes(dir / "out.gpx");

    // rfind with position 0 only matches at the start, so this is a starts-with test.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<gpx "
                         "version=\"1.1\" creator=\"Vantorel &quot;test&quot; &amp; co\" "
                         "xmlns=\"http://www.topografix.com/GPX/1/1\" ",
                         0),
              0u)
        << text.substr(0, 300);
    EXPECT_EQ(text.substr(text.size() - 6), "</gpx>");
    // Lines end in LF only.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // Indentation is one tab per nesting level: email sits inside author inside metadata.
    EXPECT_NE(text.find("\t\t<email id=\"ann\" domain=\"example.org\"/>\n"), std::string::npos);
    EXPECT_NE(text.find("<copyright author=\"Ann &amp; Bob\">"), std::string::npos);
    EXPECT_NE(text.find("<name>Trip &lt;1&gt;</name>"), std::string::npos);
    EXPECT_NE(text.find("<link href=\"http://example.org/?a=1&amp;b=&quot;2&quot;\">"),
              std::string::npos);
    EXPECT_NE(text.find("<wpt lat=\"0.00001\" lon=\"-0.00002\">\n</wpt>\n"), std::string::npos)
        << "a default point is its tags only, coordinates without exponent";
    // Bounds over waypoints, route and track.
    EXPECT_NE(text.find("\t<bounds minlat=\"-34.6037\" minlon=\"-58.3816\" maxlat=\"39.9051\" "
                        "maxlon=\"116.4083\" />\n"),
              std::string::npos);

    // Schema order of a waypoint's elements.
    const char* order[] = {"<ele>25</ele>",
                           "<time>2015-01-02T12:00:00Z</time>",
                           "<magvar>-3.1</magvar>",
                           "<name>Obelisco</name>",
                           "<desc>Buenos Aires &amp; centre</desc>",
                           "<link ",
                           "<sat>8</sat>",
                           "<hdop>0.9</hdop>",
                           "<dgpsid>3</dgpsid>",
                           "</wpt>"};
    // Each element is searched from the previous hit onward, so finding all of them proves their
    // order.
    std::size_t at = text.find("<wpt lat=\"-34.6037\" lon=\"-58.3816\">");
    ASSERT_NE(at, std::string::npos);
    for (const char* element : order) {
        const std::size_t next = text.find(element, at);
        ASSERT_NE(next, std::string::npos) << element;
        at = next;
    }
    // The line style is written only with GPX_Style.
    EXPECT_EQ(text.find("<line "), std::string::npos);
    // The same document, written again with the style option on.
    file.GPXOptions.GPX_Style = true;
    file.ExportGPX(dir / "styled.gpx");
    const std::string styled = testsupport::ReadFileBytes(dir / "styled.gpx");
    EXPECT_NE(styled.find("\t<extensions>\n\t\t<line xmlns=\"http://www.topografix.com/GPX/"
                          "gpx_style/0/2\">\n\t\t\t<color>FF0000</color>\n\t\t\t<opacity>0.5</"
                          "opacity>\n\t\t</line>\n\t</extensions>\n"),
              std::string::npos)
        << styled;
}

TEST(GpxWrite, RoundTripThroughOurReader) {
    TGPX doc;
    SampleDocument(doc);
    TGPXFile writer;
    writer.GPXd = &doc;
    writer.GPXOptions.GPX_Style = true;
    testsupport::TempDir dir;
    writer.ExportGPX(dir / "out.gpx");

    TGPX back;
    TGPXFile reader;
    reader.GPXd = &back;
    reader.ImportGPXFile(dir / "out.gpx");
    ASSERT_TRUE(reader.Loaded) << (reader.mLog.empty() ? "" : reader.mLog[0]);
    ASSERT_EQ(back.wpt.Count(), 2);
    const TGPXwpt& w = back.wpt.WayPoints(0);
    EXPECT_EQ(w.name, "Obelisco");
    EXPECT_EQ(w.desc, "Buenos Aires & centre");
    EXPECT_EQ(w.Link.href, "http://example.org/?a=1&b=\"2\"");
    EXPECT_EQ(w.sat, 8);
    EXPECT_EQ(w.magvar, -3.1);
    EXPECT_DOUBLE_EQ(w.DateTime, At(2015, 1, 2, 12));
    EXPECT_EQ(back.wpt.WayPoints(1).Latitude, 0.00001);
    // Apart from the creator, every field checked below comes back as it was written.
    EXPECT_EQ(back.creator, "") << "the creator is not read";
    EXPECT_EQ(back.Metadata.author.email.domain, "example.org");
    EXPECT_EQ(back.Metadata.Copyright.author, "Ann & Bob");
    ASSERT_EQ(back.rte.Count(), 1);
    EXPECT_EQ(back.rte.Routes(0).LineStyle.ColorStr(), "FF0000");
    EXPECT_EQ(back.rte.Routes(0).LineStyle.Opacity(), 0.5);
    // On reading back, the written style becomes LineStyle again rather than extension text.
    EXPECT_EQ(back.rte.Routes(0).extensions, "");
    ASSERT_EQ(back.trk.Count(), 1);
    EXPECT_EQ(back.trk.Tracks(0).trkseg(0).Count(), 2);
}

TEST(GpxWrite, GpsbabelReadsOurFileBack) {
    TGPX doc;
    SampleDocument(doc);
    TGPXFile file;
    file.GPXd = &doc;
    testsupport::TempDir dir;
    file.ExportGPX(dir / "ours.gpx");
    // unicsv takes one kind of data at a time: waypoints, routes or tracks.
    const auto read = [&](const char* kind) {
        // gpsbabel turns our file into unicsv on standard output, and the rows are parsed by
        // column name.
        return testing::ParseUnicsv(testing::RunGpsbabel(
            {kind, "-i", "gpx", "-f", (dir / "ours.gpx").string(), "-o", "unicsv", "-F", "-"}));
    };
    const auto waypoints = read("-w");
    ASSERT_EQ(waypoints.size(), 2u);
    // gpsbabel prints coordinates with six decimals and altitude with one.
    EXPECT_EQ(waypoints[0].Get("Latitude"), "-34.603700");
    EXPECT_EQ(waypoints[0].Get("Longitude"), "-58.381600");
    EXPECT_EQ(waypoints[0].Get("Name"), "Obelisco");
    EXPECT_EQ(waypoints[0].Get("Altitude"), "25.0");
    EXPECT_EQ(waypoints[0].Get("Date"), "2015/01/02");
    EXPECT_EQ(waypoints[0].Get("Time"), "12:00:00");
    EXPECT_EQ(waypoints[1].Get("Latitude"), "0.000010");
    EXPECT_EQ(waypoints[1].Get("Longitude"), "-0.000020");
    // The route's two points come out as two rows.
    EXPECT_EQ(read("-r").size(), 2u);
    const auto trackpoints = read("-t");
    ASSERT_EQ(trackpoints.size(), 2u);
    EXPECT_EQ(trackpoints[1].Get("Latitude"), "39.905100");
    EXPECT_EQ(trackpoints[1].Get("Longitude"), "116.408300");
    EXPECT_EQ(trackpoints[1].Get("Altitude"), "45.0");
    EXPECT_EQ(trackpoints[1].Get("Date"), "2014/07/03");
    EXPECT_EQ(trackpoints[1].Get("Time"), "23:59:00");
}

TEST(GpxWrite, KeptExtensionsBringTheirNamespaces) {
    TGPX doc;
    TGPXFile file;
    file.GPXd = &doc;
    // The same input as ElementRules, read without DeleteNullData, so its extensions are kept and
    // written.
    file.ImportGPXString(kElementRules);
    ASSERT_TRUE(file.Loaded);
    testsupport::TempDir dir;
    file.ExportGPX(dir / "ext.gpx");
    const std::string text = testsupport::ReadFileBytes(dir / "ext.gpx");
    // The kept extension uses the gpxtpx prefix, so the written root must declare it.
    EXPECT_NE(text.find("xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\""),
              std::string::npos);
    // The result is well-formed: an independent reader takes it.
    testing::RunGpsbabel({"-i", "gpx", "-f", (dir / "ext.gpx").string(), "-o", "unicsv", "-F",
                          (dir / "ext.csv").string()});
    TGPX back;
    TGPXFile reader;
    reader.GPXd = &back;
    reader.ImportGPXFile(dir / "ext.gpx");
    ASSERT_TRUE(reader.Loaded);
    // Extension text survives a write and a second read unchanged.
    EXPECT_EQ(back.wpt.WayPoints(0).extensions, doc.wpt.WayPoints(0).extensions);

    // With PreserveXMLNS the source attributes are written as read.
    file.GPXOptions.PreserveXMLNS = true;
    file.ExportGPX(dir / "kept.gpx");
    const std::string kept = testsupport::ReadFileBytes(dir / "kept.gpx");
    // The creator is never read, so it is empty; the root attributes are copied verbatim from
    // xmlns.
    EXPECT_NE(kept.find("creator=\"\" " + doc.xmlns + ">"), std::string::npos) << kept;
}

// Extension namespaces declared where the source uses them rather than on the root: on the
// metadata, a point, a route, a track, a segment or the extensions element itself, one of
// them shadowing a root declaration of the same prefix; and an element named "extensions"
// inside the extensions.
constexpr const char* kInnerNamespaces = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1" xmlns:x="urn:root-x">
  <metadata xmlns:m="urn:m"><extensions><m:k>v</m:k></extensions></metadata>
  <wpt lat="1" lon="2" xmlns:w="urn:w"><name>W</name><extensions><w:note>n</w:note>
    <w:box><extensions>inner</extensions></w:box></extensions></wpt>
  <rte xmlns:r="urn:r"><name>R</name><extensions><r:color>blue</r:color></extensions>
    <rtept lat="1" lon="2"/></rte>
  <trk xmlns:x="urn:x"><name>T</name><extensions><x:color>red</x:color></extensions>
    <trkseg xmlns:s="urn:s">
      <trkpt lat="39.9" lon="116.4"><extensions xmlns:tpx="urn:tpx"><tpx:TrackPointExtension>
        <tpx:hr>120</tpx:hr></tpx:TrackPointExtension></extensions></trkpt>
      <trkpt lat="39.91" lon="116.41"><extensions xmlns="urn:plain"><speed>3</speed></extensions></trkpt>
      <extensions><s:quality>good</s:quality></extensions>
    </trkseg>
  </trk>
  <extensions xmlns:d="urn:d"><d:doc>1</d:doc></extensions>
</gpx>)";

TEST(GpxWrite, KeptExtensionsDeclareTheNamespacesOfTheirAncestors) {
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir / "in.gpx", kInnerNamespaces);
    TGPX doc;
    TGPXFile file;
    file.GPXd = &doc;
    file.ImportGPXFile(dir / "in.gpx");
    ASSERT_TRUE(file.Loaded);
    file.ExportGPX(dir / "out.gpx");

    // Paths are in {namespace-uri}local form, one level per step, so the match depends on the
    // resolved URI and not on the prefix.
    const std::string G = "{http://www.topografix.com/GPX/1/1}";
    const std::string point = G + "trk/" + G + "trkseg/" + G + "trkpt/" + G + "extensions/";
    // One path per extension. A path only matches if the written file declares the namespace that
    // the source declared on an ancestor.
    const auto found = testing::XmlTexts(
        dir / "out.gpx",
        {G + "metadata/" + G + "extensions/{urn:m}k", G + "wpt/" + G + "extensions/{urn:w}note",
         G + "rte/" + G + "extensions/{urn:r}color", G + "trk/" + G + "extensions/{urn:x}color",
         point + "{urn:tpx}TrackPointExtension/{urn:tpx}hr", point + "{urn:plain}speed",
         G + "trk/" + G + "trkseg/" + G + "extensions/{urn:s}quality", G + "extensions/{urn:d}doc",
         G + "wpt/" + G + "extensions/{urn:w}box/" + G + "extensions"});
    // One text per path. "red" is found under urn:x, the track's declaration, not under the root's
    // urn:root-x for the same prefix.
    EXPECT_EQ(found,
              (std::vector<std::vector<std::string>>{
                  {"v"}, {"n"}, {"blue"}, {"red"}, {"120"}, {"3"}, {"good"}, {"1"}, {"inner"}}))
        << testsupport::ReadFileBytes(dir / "out.gpx");

    // Read again, the file gives the same extensions.
    TGPX back;
    TGPXFile reader;
    reader.GPXd = &back;
    reader.ImportGPXFile(dir / "out.gpx");
    ASSERT_TRUE(reader.Loaded);
    EXPECT_EQ(back.wpt.WayPoints(0).extensions, doc.wpt.WayPoints(0).extensions);
    EXPECT_EQ(back.trk.Tracks(0).extensions, doc.trk.Tracks(0).extensions);
    EXPECT_EQ(back.trk.Tracks(0).trkseg(0).trkpt(0).extensions,
              doc.trk.Tracks(0).trkseg(0).trkpt(0).extensions);
    EXPECT_EQ(back.extension.text, doc.extension.text);
}

TEST(GpxWrite, CompressLeavesOnlyTheFixedTabs) {
    TGPX doc;
    SampleDocument(doc);
    TGPXFile file;
    file.GPXd = &doc;
    file.GPXOptions.Compress = true;
    testsupport::TempDir dir;
    file.ExportGPX(dir / "c.gpx");
    const std::string text = testsupport::ReadFileBytes(dir / "c.gpx");
    // Compress drops every newline and the nesting tabs. The tab before <author> is fixed and
    // stays.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("<metadata><name>Trip &lt;1&gt;</name>\t<author>"), std::string::npos);
    EXPECT_NE(text.find("<sat>8</sat>"), std::string::npos);
    EXPECT_NE(text.find("<trk><name>T</name><trkseg><trkpt"), std::string::npos);
}

TEST(GpxWrite, FailureReachesTheCaller) {
    TGPX doc;
    SampleDocument(doc);
    TGPXFile file;
    file.GPXd = &doc;
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir / "blocker", "x");
    // A path below a regular file cannot be created, and the write error is thrown to the caller.
    EXPECT_THROW(file.ExportGPX(dir / "blocker/out.gpx"), EFileError);
}

TEST(GpxLarge, HundredThousandTrackPointsReadQuickly) {
    std::string text =
        "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        // Six-decimal coordinates and altitudes 0 to 499, one point per line, the whole text about
        // ten megabytes.
        text += "<trkpt lat=\"" + engine::FormatFixed(30 + i * 1e-5, 6) + "\" lon=\"" +
                engine::FormatFixed(120 + i * 1e-5, 6) + "\"><ele>" + engine::FormatInt(i % 500) +
                "</ele><time>2014-07-03T10:20:30Z</time></trkpt>\n";
    }
    text += "</trkseg></trk></gpx>";
    TGPX doc;
    TGPXFile file;
    file.GPXd = &doc;
    // Measures the CPU time of this thread only, so other load on the machine counts less.
    const testsupport::ThreadCpuTimer timer;
    file.ImportGPXString(text);
    const double seconds = timer.Seconds();
    std::printf("reading %d GPX track points took %.3f s of CPU\n", count, seconds);
    ASSERT_EQ(doc.trk.Tracks(0).trkseg(0).Count(), count);
    // The last point has i = 99999, so its altitude is 99999 % 500 = 499.
    EXPECT_EQ(doc.trk.Tracks(0).trkseg(0).trkpt(count - 1).Altitude, (count - 1) % 500);
    // Reads in about half a second; a reader that re-scans or cuts text off the front takes
    // minutes on this input, so the bound leaves room for a loaded machine only.
    EXPECT_LT(seconds, 5.0);
}

}  // namespace
}  // namespace geodata
