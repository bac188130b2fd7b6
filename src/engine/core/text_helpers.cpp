/*
 * Implements the byte-level text helpers: ASCII-only case folding, trimming, line and field
 * splitting, search and replace, and a strict check of UTF-8 sequences. SameText carries the case
 * folding that StartsWithNoCase and FindNoCase build on, and ReplaceAllNoCase builds on FindNoCase
 * in turn. ReplaceAll and ReplaceAllNoCase share one loop that differs only in how it finds the
 * next match. Utf8CharLength wraps the UTF-8 check with a one-byte fallback.
 */
#include "engine/core/text_helpers.h"

namespace engine {

// The lead byte picks the length and the first code bits. The bounds on the second byte exclude
// overlong forms (E0 needs A0..BF, F0 needs 90..BF), surrogates (ED allows only 80..9F) and code
// points past U+10FFFF (F4 allows only 80..8F). Example: E4 B8 AD gives code 4, then 0x138, then
// 0x4E2D, with length 3. `code` may be partly set when 0 is returned.
std::size_t Utf8MultiByteLength(std::string_view text, std::size_t at, char32_t& code) {
    // Reads without bounds checks, so `at` must be below text.size() for the lead byte.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // ASCII, continuation bytes, C0, C1 and F5..FF never start a sequence.
        return 0;
    }
    // The size test comes first, so byte(1) and later bytes are never read past the end.
    if (at + length > text.size() || byte(1) < low || byte(1) > high) {
        return 0;
    }
    // Every continuation byte must be 10xxxxxx and contributes 6 bits to the code point.
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return length;
}

std::size_t Utf8CharLength(std::string_view text, std::size_t at) {
    char32_t code = 0;
    const std::size_t length = Utf8MultiByteLength(text, at, code);
    // Falls back to 1 so that a caller walking the text always advances, even over malformed
    // bytes.
    return length != 0 ? length : 1;
}

std::string_view WithoutBom(std::string_view text) {
    return text.starts_with(kUtf8Bom) ? text.substr(kUtf8Bom.size()) : text;
}

// Bytes of 0x80 and above are never in 'A'..'Z', whether char is signed or not, so UTF-8 bytes
// pass through unchanged.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = LowerAscii(c);
    }
    return lower;
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

bool SameText(std::string_view a, std::string_view b) {
    // Case folding never changes the length, so texts of different sizes can never be equal.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view TrimWhite(std::string_view text) {
    // The cast to unsigned keeps UTF-8 bytes, which are negative as signed char, from counting as
    // white space.
    const auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && trimmed(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && trimmed(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Example: "a\r\n\r\nb\n" gives "a", "", "b". Each CR LF is consumed as one break, and the final
// LF ends "b" without opening another line. "\n\r" counts as two breaks.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

// The result always has at least one field; "a," gives "a" and "".
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty()) {
        // An empty needle matches at `from` itself, as long as that lies within the text.
        return from <= text.size() ? from : std::string_view::npos;
    }
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (SameText(text.substr(i, needle.size()), needle)) {
            return i;
        }
    }
    return std::string_view::npos;
}

namespace {

template <typename Find>
std::string ReplaceEach(std::string_view text, std::string_view from, std::string_view to,
                        Find find) {
    std::string result;
    std::size_t pos = 0;
    for (;;) {
        // An empty `from` counts as no match; otherwise find(pos) would return pos forever.
        const std::size_t hit = from.empty() ? std::string_view::npos : find(pos);
        if (hit == std::string_view::npos) {
            result.append(text.substr(pos));
            return result;
        }
        result.append(text.substr(pos, hit - pos));
        result.append(to);
        // Jumping past the match means the inserted `to` is never searched again. Example:
        // ReplaceAll("aaa", "aa", "b") gives "ba".
        pos = hit + from.size();
    }
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    return ReplaceEach(text, from, to, [&](std::size_t pos) { return text.find(from, pos); });
}

// The matched text is replaced whole, whatever its case.
std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to) {
    return ReplaceEach(text, from, to,
                       [&](std::size_t pos) { return FindNoCase(text, from, pos); });
}

}  // namespace engine
