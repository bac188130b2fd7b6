/*
 * Loads GPX XML, from a file or a string, into the document that GPXd points to. The bytes are
 * converted to UTF-8 and parsed in place with pugixml. ReadDocument then takes the last top-level
 * gpx element and hands its metadata, wpt, rte, trk and extensions children to the reader for each
 * kind. Fields that hold one value take the last matching child, and numbers that do not parse
 * take a fallback value. Problems and a summary of the counts go to the log through AddLogLine,
 * and Loaded is set only when a whole document has been read.
 */
#include "geodata/gpx/gpx_file.h"

#include <optional>

#include "engine/core/atomic_file.h"
#include "engine/core/number_format.h"
#include "geodata/gpx/iso8601.h"
#include "geodata/gpx/text_utils.h"
#include "geodata/gpx/xml_encoding.h"
#include "geodata/gpx/xml_nodes.h"

namespace geodata {
namespace {

// The text is trimmed before parsing, so " 12.5 " reads as 12.5; any text the parser rejects gives
// the fallback instead.
double NumberOr(std::string_view text, double fallback) {
    const auto value = engine::ParseFloat(TrimWhite(text));
    return value ? *value : fallback;
}

// A number outside the signed 32-bit range of the fields is not a number of them: it takes the
// default rather than the low bits (4294967297 would read as 1, 2147483648 as its negative).
std::int32_t IntegerOr(std::string_view text, std::int32_t fallback) {
    const auto value = engine::ParseInt32(TrimWhite(text));
    return value ? *value : fallback;
}

// Shorthand used by the readers for the text of the last child with the given name.
std::string Text(pugi::xml_node parent, std::string_view name) {
    return TGPXFile::GetLastNodeText(parent, name);
}

}  // namespace

// The last child wins when several share a name, which matches how PointChildren keeps the last
// element it sees for each field.
std::string TGPXFile::GetLastNodeText(pugi::xml_node parent, std::string_view nodeName) {
    return TextContent(LastChildNoCase(parent, nodeName));
}

namespace {
// Inner XML of an extensions element, each child element declaring the namespaces it uses.
// An element whose start tag carries more than namespace declarations keeps its whole XML.
std::string ExtensionContent(pugi::xml_node node) {
    // A missing extensions element leaves the field empty rather than storing any XML.
    if (!node) {
        return {};
    }
    // Any attribute other than a namespace declaration means the element's own tag must be kept,
    // or that attribute would be lost.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (!IsNamespaceDeclaration(a.name())) {
            return std::string(TrimWhite(OuterXmlInScope(node)));
        }
    }
    // Otherwise only the children are kept, each written with the namespaces in scope, so each
    // stays valid XML once it is taken out of its parent.
    std::string inner;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        inner += OuterXmlInScope(child);
    }
    return std::string(TrimWhite(inner));
}

// The last child of each of the point's element names, found in one pass over the children:
// files of many thousand points are read without a search per field.
enum PointField {
    // Indexes into kPointFieldNames and PointChildren::nodes; kFieldCount sizes both arrays.
    kTime,
    kEle,
    kMagvar,
    kGeoidheight,
    kName,
    kCmt,
    kDesc,
    kSrc,
    kLink,
    kSym,
    kType,
    kFix,
    kSat,
    kHdop,
    kVdop,
    kPdop,
    kAge,
    kDgpsid,
    kExtensions,
    kFieldCount
};
// Must list the names in the same order as PointField; "ageofdgpsdata" is the element read through
// kAge.
constexpr const char* kPointFieldNames[kFieldCount] = {
    "time", "ele",  "magvar",        "geoidheight", "name",      "cmt", "desc",
    "src",  "link", "sym",           "type",        "fix",       "sat", "hdop",
    "vdop", "pdop", "ageofdgpsdata", "dgpsid",      "extensions"};

struct PointChildren {
    pugi::xml_node nodes[kFieldCount];
    // A later child with the same name overwrites the earlier one, so each slot holds the last
    // match. Non-element nodes and unknown names are skipped, and the break stops at the first
    // name that matches.
    explicit PointChildren(pugi::xml_node point) {
        for (pugi::xml_node child = point.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            for (int k = 0; k < kFieldCount; ++k) {
                if (SameText(child.name(), kPointFieldNames[k])) {
                    nodes[k] = child;
                    break;
                }
            }
        }
    }
    std::string Text(PointField field) const { return TextContent(nodes[field]); }
};
}  // namespace

std::string TGPXFile::GetExtensionNodeContent(pugi::xml_node parent, std::string_view nodeName) {
    return ExtensionContent(LastChildNoCase(parent, nodeName));
}

// Only EConvertError is caught, so any other exception from the parser reaches the caller. A bad
// time is logged with its trimmed text and stored as 0.
TDateTime TGPXFile::ISO8601ToDateTime(std::string_view value) {
    try {
        return ParseISO8601(value);
    } catch (const EConvertError&) {
        AddLogLine("Invalid date-time \"" + std::string(TrimWhite(value)) + "\" read as no time");
        return 0;
    }
}

std::string TGPXFile::DateTimeToGPXTime(TDateTime value) {
    return FormatGPXTime(value);
}

// A file that cannot be read is logged and nothing else changes: GPXd and Loaded are left as they
// were.
void TGPXFile::ImportGPXFile(const std::filesystem::path& fileName) {
    std::string bytes;
    if (!engine::ReadFileBytes(fileName, bytes)) {
        AddLogLine("Cannot open file \"" + fileName.string() + "\" (LoadDataSource0).");
        return;
    }
    // The context is completed by LoadBuffer with the parse status, so a failure logs something
    // like "... at offset 120 (LoadDataSource3).", while a string import logs "... (3).".
    LoadBuffer(bytes, " (LoadDataSource");
}

void TGPXFile::ImportGPXString(std::string_view gpxString) {
    LoadBuffer(std::string(gpxString), " (");
}

void TGPXFile::LoadBuffer(const std::string& bytes, const std::string& failureContext) {
    // If the bytes cannot be converted to UTF-8, the load stops here and the parser is never run.
    XmlText text = XmlBytesToUtf8(bytes);
    if (!text.ok) {
        AddLogLine(text.error + ": file not loaded");
        return;
    }
    // The document is local, so no node outlives this call; every reader copies what it needs into
    // std::string fields.
    pugi::xml_document document;
    // Parsed in place: the text lives as long as the document.
    const pugi::xml_parse_result result = document.load_buffer_inplace(
        text.utf8.data(), text.utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        AddLogLine(std::string(result.description()) + " at offset " +
                   engine::FormatInt(result.offset) + failureContext +
                   engine::FormatInt(static_cast<int>(result.status)) + ").");
        return;
    }
    ReadDocument(document);
}

// The loop keeps overwriting gpx, so with several top-level gpx elements only the last one is
// read.
void TGPXFile::ReadDocument(const pugi::xml_document& document) {
    pugi::xml_node gpx;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && SameText(node.name(), "gpx")) {
            gpx = node;
        }
    }
    if (!gpx) {
        AddLogLine("File not loaded");
        return;
    }
    // The missing root is checked before the missing document, so a file with no gpx element is
    // reported as not loaded either way.
    if (GPXd == nullptr) {
        AddLogLine("No document to read into");
        return;
    }
    ReadRootAttributes(gpx);
    for (pugi::xml_node child = gpx.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        // Names are lowercased, so "WPT" dispatches like "wpt"; unknown elements are ignored.
        // Waypoints, routes and tracks are appended in document order.
        const std::string name = LowerAscii(child.name());
        if (name == "metadata") {
            ReadMetadata(child);
        } else if (name == "wpt") {
            ReadWaypoint(child, GPXd->wpt);
        } else if (name == "rte") {
            ReadRoute(child);
        } else if (name == "trk") {
            ReadTrack(child);
        } else if (name == "extensions") {
            ReadExtensions(child);
        }
    }
    // The counts cover everything GPXd holds, not only this file's elements, because nothing here
    // clears GPXd before reading.
    int routePoints = 0, trackPoints = 0, segments = 0;
    for (int i = 0; i < GPXd->rte.Count(); ++i) {
        routePoints += GPXd->rte.Routes(i).Count();
    }
    for (int i = 0; i < GPXd->trk.Count(); ++i) {
        const TGPXtrk& track = GPXd->trk.Tracks(i);
        segments += track.Count();
        for (int s = 0; s < track.Count(); ++s) {
            trackPoints += track.trkseg(s).Count();
        }
    }
    using engine::FormatInt;
    AddLogLine(FormatInt(GPXd->wpt.Count()) + " waypoints");
    AddLogLine(FormatInt(GPXd->rte.Count()) + " routes (" + FormatInt(routePoints) + " points)");
    AddLogLine(FormatInt(GPXd->trk.Count()) + " tracks (" + FormatInt(trackPoints) + " points in " +
               FormatInt(segments) + " track segments)");
    // Reached only when a root element was found and GPXd exists; every early return leaves Loaded
    // unchanged.
    Loaded = true;
}

// Only attributes whose names start with xsi or xmlns are kept, joined as escaped name="value"
// pairs. For example, xmlns="a" with xsi:schemaLocation="b" gives xmlns="a" xsi:schemaLocation="b"
// once the trailing space is trimmed.
void TGPXFile::ReadRootAttributes(pugi::xml_node gpx) {
    std::string text;
    for (pugi::xml_attribute a = gpx.first_attribute(); a; a = a.next_attribute()) {
        if (StartsWithNoCase(a.name(), "xsi") || StartsWithNoCase(a.name(), "xmlns")) {
            text += std::string(a.name()) + "=\"" + XMLiseAttribute(a.value()) + "\" ";
        }
    }
    GPXd->xmlns = std::string(TrimWhite(text));
}

// The metadata is built in a local and then moved in, so a second metadata element replaces the
// first one whole.
void TGPXFile::ReadMetadata(pugi::xml_node node) {
    TGPXmetadata metadata;
    metadata.name = Text(node, "name");
    metadata.desc = Text(node, "desc");
    if (const auto author = LastChildNoCase(node, "author")) {
        ReadPerson(author, metadata.author);
    }
    if (const auto copyright = LastChildNoCase(node, "copyright")) {
        ReadCopyright(copyright, metadata.Copyright);
    }
    if (const auto link = LastChildNoCase(node, "link")) {
        ReadLink(link, metadata.Link);
    }
    metadata.mtime = ISO8601ToDateTime(Text(node, "time"));
    metadata.keywords = Text(node, "keywords");
    if (const auto bounds = LastChildNoCase(node, "bounds")) {
        ReadBounds(bounds, metadata.Bounds);
    }
    metadata.extensions = GetExtensionNodeContent(node, "extensions");
    metadata.filled = true;
    GPXd->Metadata = std::move(metadata);
}

void TGPXFile::ReadPerson(pugi::xml_node node, TGPXperson& person) {
    person.name = Text(node, "name");
    if (person.name.empty()) {
        // An author given as plain text.
        person.name = TextContent(node);
    }
    if (const auto email = LastChildNoCase(node, "email")) {
        ReadEmail(email, person.email);
    }
    if (const auto link = LastChildNoCase(node, "link")) {
        ReadLink(link, person.Link);
    }
    person.filled = true;
}

void TGPXFile::ReadEmail(pugi::xml_node node, TGPXemail& email) {
    // GPX 1.1 stores the address as attributes; older writers used child elements.
    const auto id = AttributeNoCase(node, "id");
    const auto domain = AttributeNoCase(node, "domain");
    email.id = id ? id.value() : Text(node, "id");
    email.domain = domain ? domain.value() : Text(node, "domain");
    email.filled = true;
}

void TGPXFile::ReadCopyright(pugi::xml_node node, TGPXcopyright& copyright) {
    // Without an author attribute, the author keeps whatever value it already had.
    if (const auto author = AttributeNoCase(node, "author")) {
        copyright.author = author.value();
    }
    // A missing year, or one outside the 32-bit range, is stored as -1.
    copyright.year = IntegerOr(Text(node, "year"), -1);
    copyright.license = Text(node, "license");
    copyright.filled = true;
}

void TGPXFile::ReadLink(pugi::xml_node node, TGPXLink& link) {
    link.href = AttributeNoCase(node, "href").value();
    if (link.href.empty()) {
        link.href = TextContent(node);
    }
    link.text = Text(node, "text");
    link.ltype = Text(node, "type");
    link.filled = true;
}

void TGPXFile::ReadBounds(pugi::xml_node node, TGPXbounds& bounds) {
    // A missing attribute leaves its bound unchanged; an attribute that is present but not a
    // number sets the bound to 0.
    const auto read = [&](const char* name, double& value) {
        if (const auto a = AttributeNoCase(node, name)) {
            value = NumberOr(a.value(), 0);
        }
    };
    read("minlat", bounds.minlat);
    read("minlon", bounds.minlon);
    read("maxlat", bounds.maxlat);
    read("maxlon", bounds.maxlon);
    bounds.filled = true;
}

void TGPXFile::ReadWaypoint(pugi::xml_node node, TGPXwptList& list) {
    // The list takes ownership before the fields are filled. The reference p stays valid because
    // the point lives on the heap and not inside the list's storage.
    auto point = std::make_unique<TGPXwpt>();
    TGPXwpt& p = *point;
    list.Add(std::move(point));
    list.filled = true;
    const PointChildren c(node);
    p.Latitude = NumberOr(AttributeNoCase(node, "lat").value(), 0);
    p.Longitude = NumberOr(AttributeNoCase(node, "lon").value(), 0);
    p.DateTime = ISO8601ToDateTime(c.Text(kTime));
    p.Altitude = NumberOr(c.Text(kEle), 0);
    p.magvar = NumberOr(c.Text(kMagvar), 0);
    p.geoidheight = NumberOr(c.Text(kGeoidheight), 0);
    p.name = c.Text(kName);
    p.cmt = c.Text(kCmt);
    p.desc = c.Text(kDesc);
    p.src = c.Text(kSrc);
    if (c.nodes[kLink]) {
        ReadLink(c.nodes[kLink], p.Link);
    }
    p.sym = c.Text(kSym);
    p.wtype = c.Text(kType);
    // Lowercased so that "3D" and "3d" are stored the same.
    p.fix = LowerAscii(c.Text(kFix));
    // A missing count becomes -1, which the 8-bit cast stores as 255; counts above 255 wrap, so
    // 300 becomes 44.
    p.sat = static_cast<std::uint8_t>(IntegerOr(c.Text(kSat), -1));
    // When DeleteNullData is set, a dilution of 0 counts as absent: <hdop>0</hdop> gives -1, while
    // 1.5 stays 1.5.
    const auto dilution = [&](PointField field) {
        const double value = NumberOr(c.Text(field), -1);
        return GPXOptions.DeleteNullData && value == 0 ? -1.0 : value;
    };
    p.hdop = dilution(kHdop);
    p.vdop = dilution(kVdop);
    p.pdop = dilution(kPdop);
    p.ageofdgpsdata = NumberOr(c.Text(kAge), -1);
    p.dgpsid = IntegerOr(c.Text(kDgpsid), -1);
    p.extensions = ExtensionContent(c.nodes[kExtensions]);
}

// Shared by routes and tracks. The type goes into a separate reference because the two classes
// name that field differently (rtype and ttype).
template <class Line>
void TGPXFile::ReadLineFields(pugi::xml_node node, Line& line, std::string& type) {
    line.name = Text(node, "name");
    line.cmt = Text(node, "cmt");
    line.desc = Text(node, "desc");
    line.src = Text(node, "src");
    if (const auto link = LastChildNoCase(node, "link")) {
        ReadLink(link, line.Link);
    }
    line.number = IntegerOr(Text(node, "number"), -1);
    type = Text(node, "type");
    // Applied before the extensions are read, so a color inside an extensions line element
    // replaces this one.
    if (const std::string color = Text(node, "topografix:color"); !color.empty()) {
        line.LineStyle.SetColorStr(color);
    }
    if (const auto extensions = LastChildNoCase(node, "extensions")) {
        std::string kept;
        for (pugi::xml_node child = extensions.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            // Line elements are used up to set LineStyle and are not kept. Every other child is
            // kept on its own line, so an extensions element holding only a line ends up empty.
            if (SameText(child.name(), "line")) {
                if (const std::string color = Text(child, "color"); !color.empty()) {
                    line.LineStyle.SetColorStr(color);
                }
                if (const std::string opacity = Text(child, "opacity"); !opacity.empty()) {
                    line.LineStyle.SetOpacityStr(opacity);
                }
            } else {
                kept += LineBreak() + OuterXmlInScope(child);
            }
        }
        line.extensions = std::string(TrimWhite(kept));
    }
    // The description stands in for a missing name.
    if (line.name.empty() && !line.desc.empty()) {
        line.name = line.desc;
    }
}

void TGPXFile::ReadRoute(pugi::xml_node node) {
    auto route = std::make_unique<TGPXrte>();
    TGPXrte& r = *route;
    GPXd->rte.Add(std::move(route));
    GPXd->rte.filled = true;
    // The route is already in the list, and its points are appended to the route itself, which
    // serves as the list for ReadWaypoint.
    ReadLineFields(node, r, r.rtype);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && SameText(child.name(), "rtept")) {
            ReadWaypoint(child, r);
        }
    }
}

void TGPXFile::ReadTrack(pugi::xml_node node) {
    auto track = std::make_unique<TGPXtrk>();
    TGPXtrk& t = *track;
    GPXd->trk.Add(std::move(track));
    GPXd->trk.filled = true;
    ReadLineFields(node, t, t.ttype);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || !SameText(child.name(), "trkseg")) {
            continue;
        }
        // The segment's extensions are read before its points. A segment with no trkpt is still
        // added to the track, after its points are read.
        auto segment = std::make_unique<TGPXtrkseg>();
        segment->extensions = GetExtensionNodeContent(child, "extensions");
        for (pugi::xml_node p = child.first_child(); p; p = p.next_sibling()) {
            if (p.type() == pugi::node_element && SameText(p.name(), "trkpt")) {
                ReadWaypoint(p, *segment);
            }
        }
        t.Add(std::move(segment));
    }
}

void TGPXFile::ReadExtensions(pugi::xml_node node) {
    // Each extensions element under gpx overwrites the text, so the last one wins.
    std::string t = ExtensionContent(node);
    // An empty element inside carries nothing (and written back inside another one it would
    // nest an "extensions" element of the GPX namespace inside the extensions).
    if (SameText(t, "<extensions/>")) {
        t.clear();
    }
    GPXd->extension.text = t;
}

// Copying onto itself does nothing. The data is copied only when both objects have a GPXd, and the
// other log's lines are appended to this log rather than replacing it.
void TGPXFile::CopyFrom(const TGPXFile& other) {
    if (&other == this) {
        return;
    }
    if (GPXd != nullptr && other.GPXd != nullptr) {
        GPXd->CopyFrom(*other.GPXd);
    }
    FileName = other.FileName;
    Loaded = other.Loaded;
    Modified = other.Modified;
    for (const std::string& line : other.mLog) {
        AddLogLine(line);
    }
}

}  // namespace geodata
