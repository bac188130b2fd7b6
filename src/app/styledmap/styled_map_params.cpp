/*
 * Holds the fixed feature tables and turns the tree's rows into style parameter text. FeatureTree
 * builds the rows from the Groups table. BuildStyleParams walks them, looks each row's Id up in
 * kFeatureCodes through FeatureCode, and adds a rule for each row set to kHidden or kLabelsHidden.
 * The rules are joined, query-encoded, and placed between the apistyle prefix and a fixed style
 * tail. Presets skip the tree and return fixed texts.
 */
#include "styled_map_params.h"

#include <array>
#include <string_view>

#include "geodata/search/query_encoding.h"

namespace styledmap {
namespace {

// FeatureCode searches these entries in order and returns the code of the first Id that matches.
struct Feature {
    const char* id;
    int code;
};

// The declared count must match the entries listed; more initializers than 26 would not compile.
constexpr std::array<Feature, 26> kFeatureCodes = {{
    {"administrative", 1},
    {"poi", 2},
    {"road", 3},
    {"transit", 4},
    {"landscape", 5},
    {"water", 6},
    {"administrative.country", 17},
    {"administrative.province", 18},
    {"administrative.locality", 19},
    {"administrative.neighborhood", 20},
    {"administrative.land_parcel", 21},
    {"poi.business", 33},
    {"poi.government", 34},
    {"poi.school", 35},
    {"poi.medical", 36},
    {"poi.attraction", 37},
    {"poi.place_of_worship", 38},
    {"poi.sports_complex", 39},
    {"poi.park", 40},
    {"road.highway", 49},
    {"road.arterial", 50},
    {"road.local", 51},
    {"transit.line", 65},
    {"transit.station", 66},
    {"landscape.man_made", 81},
    {"landscape.natural", 82},
}};

struct Child {
    const char* id;
    const char* caption;
    const char* hint;
};

// One top-level row with its child rows. The child list may be empty, as it is for water.
struct Group {
    const char* id;
    const char* caption;
    std::vector<Child> children;
};

// Built once, on first call. The order here is the tree's row order, and so also the order in
// which the rules appear in the text.
const std::vector<Group>& Groups() {
    static const std::vector<Group> groups = {
        {"poi",
         "信息点",
         {{"poi.attraction", "旅游", "s.t:2"},
          {"poi.business", "商业", ""},
          {"poi.government", "政府", ""},
          {"poi.medical", "医院", ""},
          {"poi.park", "公园", ""},
          {"poi.place_of_worship", "教堂", ""},
          {"poi.school", "学校", ""},
          {"poi.sports_complex", "运动", ""}}},
        {"administrative",
         "行政区",
         {{"administrative.country", "国家名称", ""},
          {"administrative.province", "省级名称", ""},
          {"administrative.locality", "市级及以下", ""}}},
        {"landscape",
         "风景区",
         {{"landscape.man_made", "人造景", ""}, {"landscape.natural", "自然景", ""}}},
        {"road",
         "道路",
         {{"road.highway", "高速公路/国道", ""},
          {"road.arterial", "城市主干道", ""},
          {"road.local", "普通公路/城市街道", ""}}},
        {"transit", "铁路", {{"transit.line", "铁路", ""}, {"transit.station", "火车站/机场", ""}}},
        {"water", "水域", {}},
    };
    return groups;
}

// Goes through std::string, which carries UTF-8, to use the geodata query encoder, then comes back
// to QString.
QString Encoded(const QString& text) {
    return QString::fromStdString(geodata::EncodeQueryParam(text.toStdString()));
}

// A row whose Id has no code adds nothing. The value is compared without regard to case, and any
// other value, the empty one included, adds nothing. Example: road.highway set to kLabelsHidden
// adds "s.t:49|s.e:l.t".
void AddRule(const PropertyRow& row, QStringList& rules) {
    const int code = FeatureCode(row.data.Id);
    if (code < 0) {
        return;
    }
    if (row.data.Value.compare(QString::fromUtf8(kHidden), Qt::CaseInsensitive) == 0) {
        rules << QStringLiteral("s.t:%1").arg(code);
    } else if (row.data.Value.compare(QString::fromUtf8(kLabelsHidden), Qt::CaseInsensitive) == 0) {
        rules << QStringLiteral("s.t:%1|s.e:l.t").arg(code);
    }
}

// Built once, on first use.
const QString& kApiStyle() {
    static const QString text = QStringLiteral("&apistyle=");
    return text;
}

QString StyleTail() {
    return QStringLiteral("&style=") + Encoded(QStringLiteral("47,37|smartmaps"));
}

}  // namespace

// The order must match the editor's list. The empty first entry means a row with no rule.
QStringList ValueChoices() {
    return {QString(), QString::fromUtf8(kHidden), QString::fromUtf8(kLabelsHidden)};
}

// Returns -1 for an unknown Id, and AddRule then adds nothing for that row.
int FeatureCode(const QString& id) {
    for (const Feature& feature : kFeatureCodes) {
        if (id == QLatin1String(feature.id)) {
            return feature.code;
        }
    }
    return -1;
}

// Every Value starts empty and Changed false, so a fresh tree composes a text with no rules.
std::vector<PropertyRow> FeatureTree() {
    std::vector<PropertyRow> rows;
    for (const Group& group : Groups()) {
        PropertyRow top;
        top.caption = QString::fromUtf8(group.caption);
        top.data.Id = QLatin1String(group.id);
        for (const Child& child : group.children) {
            PropertyRow row;
            row.caption = QString::fromUtf8(child.caption);
            row.hint = QString::fromUtf8(child.hint);
            row.data.Id = QLatin1String(child.id);
            top.children.push_back(std::move(row));
        }
        rows.push_back(std::move(top));
    }
    return rows;
}

// Walks groups in order, each group before its children. Changed is cleared for every row,
// including children that add no rule. Example: poi hidden, poi.school hidden and road set to
// labels hidden give "s.t:2|p.v:off,s.t:3|s.e:l.t|p.v:off" before encoding; the school rule is
// skipped.
QString BuildStyleParams(std::vector<PropertyRow>& rows) {
    QStringList rules;
    const QString hidden = QString::fromUtf8(kHidden);
    for (PropertyRow& top : rows) {
        AddRule(top, rules);
        top.data.Changed = false;
        // Only a group set to kHidden silences its children. A group whose labels alone are hidden
        // still lets its children add their own rules.
        const bool parentHidden = top.data.Value.compare(hidden, Qt::CaseInsensitive) == 0;
        for (PropertyRow& child : top.children) {
            if (!parentHidden) {
                AddRule(child, rules);
            }
            child.data.Changed = false;
        }
    }
    QStringList parts;
    for (const QString& rule : rules) {
        parts << rule + QStringLiteral("|p.v:off");
    }
    // Even with no rules, the prefix and tail are still present, so an untouched tree sends a
    // non-empty text, unlike the default preset.
    return kApiStyle() + Encoded(parts.join(QLatin1Char(','))) + StyleTail();
}

QStringList PresetNames() {
    return {QStringLiteral("缺省样式"), QStringLiteral("无标签"), QStringLiteral("无信息点")};
}

// The indices follow PresetNames. These texts are returned as they stand, without the encoding
// BuildStyleParams applies.
std::optional<QString> PresetParams(int index) {
    switch (index) {
        case 1:
            return QStringLiteral("&apistyle=s.e:l|p.v:off&style=47,37|smartmaps");
        case 2:
            return QStringLiteral("&apistyle=s.t:2|p.v:off&style=47,37|smartmaps");
        default:
            return std::nullopt;
    }
}

}  // namespace styledmap
