/*
 * Makes text fit for XML output at three levels chosen by Markup. Clean walks the bytes once: it
 * drops control characters other than tab, LF and CR, turns each malformed UTF-8 byte into U+FFFD,
 * and drops U+FFFE and U+FFFF. AppendAscii applies the escapes each level needs. XmlCData wraps
 * the cleaned text in CDATA sections and splits any "]]>" inside it.
 */
#include "engine/core/xml_escape.h"

#include <cstddef>

#include "engine/core/text_helpers.h"

namespace engine {
namespace {

// Keep only cleans. Text escapes &, < and >. Attribute also escapes the double quote, tab, LF and
// CR.
enum class Markup { Keep, Text, Attribute };

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void AppendAscii(std::string& out, char c, Markup markup) {
    if (markup != Markup::Keep) {
        switch (c) {
            case '&':
                out += "&amp;";
                return;
            case '<':
                out += "&lt;";
                return;
            case '>':
                out += "&gt;";
                return;
            default:
                break;
        }
    }
    // Tab, LF and CR become character references because XML attribute-value normalization would
    // otherwise read them as spaces. The apostrophe is left as is.
    if (markup == Markup::Attribute) {
        switch (c) {
            case '"':
                out += "&quot;";
                return;
            case '\t':
                out += "&#9;";
                return;
            case '\n':
                out += "&#10;";
                return;
            case '\r':
                out += "&#13;";
                return;
            default:
                break;
        }
    }
    out += c;
}

// Example: "\xC3(" gives U+FFFD followed by "(". The lead byte C3 needs a continuation byte, and
// "(" is not one, so only that byte is replaced.
std::string Clean(std::string_view text, Markup markup) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            // Other C0 control bytes are dropped without a replacement.
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                AppendAscii(out, static_cast<char>(c), markup);
            }
            ++at;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = Utf8MultiByteLength(text, at, code);
        if (length == 0) {
            out += kReplacement;
            // Advancing by one byte resynchronizes on the next byte, so a bad sequence may yield
            // several replacement characters.
            ++at;
            continue;
        }
        // Surrogates are already refused by Utf8MultiByteLength; these two code points are the
        // remaining non-characters dropped here.
        if (code != 0xFFFE && code != 0xFFFF) {
            out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

}  // namespace

std::string XmlCharacters(std::string_view text) {
    return Clean(text, Markup::Keep);
}

std::string EscapeXmlText(std::string_view text) {
    return Clean(text, Markup::Text);
}

std::string EscapeXmlAttribute(std::string_view text) {
    return Clean(text, Markup::Attribute);
}

// Example: "a]]>b" gives <![CDATA[a]]]]><![CDATA[>b]]>.
std::string XmlCData(std::string_view text) {
    const std::string clean = XmlCharacters(text);
    std::string out = "<![CDATA[";
    std::size_t start = 0;
    for (std::size_t end; (end = clean.find("]]>", start)) != std::string::npos;) {
        // "]]" closes this section, the ">" opens the next one.
        out.append(clean, start, end + 2 - start);
        out += "]]><![CDATA[";
        start = end + 2;
    }
    out.append(clean, start, std::string::npos);
    return out + "]]>";
}

}  // namespace engine
