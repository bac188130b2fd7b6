/*
 * Parses JSON text into the document's JSON value type through a SAX builder in which the first
 * value of a repeated name wins, and reads named pairs back as text. FirstKeyWinsBuilder keeps a
 * stack of pointers to the open containers of the tree it builds. key() decides whether the next
 * value is placed or dropped, and Add, Open and Close apply that decision through skipNext_ and
 * skipDepth_. ParseJsonText drives the builder and turns any parse error or thrown exception into
 * an empty result. ExtractJsonObjectText trims surrounding prose before parsing.
 */
#include "engine/core/json_text.h"

#include <vector>

#include "engine/core/text_helpers.h"

namespace engine {
namespace {

// Builds an ordered_json from SAX events. Unlike the library's own DOM builder, a repeated name
// within one object does not replace the earlier value: the repeated pair and everything nested
// in its value are skipped.
class FirstKeyWinsBuilder {
  public:
    using number_integer_t = JsonValue::number_integer_t;
    using number_unsigned_t = JsonValue::number_unsigned_t;
    using number_float_t = JsonValue::number_float_t;
    using string_t = JsonValue::string_t;
    using binary_t = JsonValue::binary_t;

    bool null() { return Add(JsonValue(nullptr)); }
    bool boolean(bool value) { return Add(JsonValue(value)); }
    bool number_integer(number_integer_t value) { return Add(JsonValue(value)); }
    bool number_unsigned(number_unsigned_t value) { return Add(JsonValue(value)); }
    bool number_float(number_float_t value, const string_t&) { return Add(JsonValue(value)); }
    bool string(string_t& value) { return Add(JsonValue(std::move(value))); }
    bool binary(binary_t& value) { return Add(JsonValue::binary(std::move(value))); }

    bool start_object(std::size_t) { return Open(JsonValue::object()); }
    bool start_array(std::size_t) { return Open(JsonValue::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Names inside a skipped value are ignored. Otherwise a name the current object already has
    // sets skipNext_, so the next value is dropped whether it is a scalar or a container. Example:
    // {"a":1,"a":{"b":2}} yields {"a":1}. The second "a" sets skipNext_, start_object turns it
    // into depth 1, "b" and 2 are ignored, and end_object brings the depth back to 0.
    bool key(string_t& name) {
        if (skipDepth_ > 0) {
            return true;
        }
        JsonValue& object = *stack_.back();
        if (object.contains(name)) {
            skipNext_ = true;
        } else {
            pendingKey_ = std::move(name);
        }
        return true;
    }

    // Returning false stops sax_parse; ParseJsonText checks both that result and failed_.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        failed_ = true;
        return false;
    }

    bool failed() const { return failed_; }
    JsonValue& result() { return root_; }

  private:
    // Places a complete value; returns where it went so that containers can be entered.
    JsonValue* Place(JsonValue value) {
        // An empty stack means this is the top-level value.
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        JsonValue& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // The name here is new in this object, because repeated names never reach Place. The
        // pointers on stack_ stay valid because only the top container gains members, and its
        // ancestors change again only after it has closed.
        auto [it, inserted] = parent.emplace(std::move(pendingKey_), std::move(value));
        pendingKey_.clear();
        return &it.value();
    }

    // A scalar inside a skipped container is dropped. So is one right after a repeated name, which
    // also consumes skipNext_.
    bool Add(JsonValue value) {
        if (skipDepth_ > 0) {
            return true;
        }
        if (skipNext_) {
            skipNext_ = false;
            return true;
        }
        Place(std::move(value));
        return true;
    }

    // Containers nested in a skipped one deepen the count, so their Close calls unwind it exactly.
    // A container after a repeated name starts the skip at depth 1 instead of being placed.
    bool Open(JsonValue container) {
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return true;
        }
        if (skipNext_) {
            skipNext_ = false;
            skipDepth_ = 1;
            return true;
        }
        stack_.push_back(Place(std::move(container)));
        return true;
    }

    bool Close() {
        if (skipDepth_ > 0) {
            --skipDepth_;
            return true;
        }
        // Not skipping, so the matching Open pushed this container.
        stack_.pop_back();
        return true;
    }

    JsonValue root_;
    // Pointers into root_: the innermost open container is last.
    std::vector<JsonValue*> stack_;
    string_t pendingKey_;
    bool skipNext_ = false;
    // Number of containers still open inside a dropped value; 0 when not skipping.
    int skipDepth_ = 0;
    bool failed_ = false;
};

}  // namespace

// Drops what comes before the first '{' and after the last '}'. Example: x = {"a":1}; becomes
// {"a":1}.
std::string ExtractJsonObjectText(std::string_view text) {
    std::string result(text);
    const std::size_t open = result.find('{');
    if (open != std::string::npos && open > 0) {
        result.erase(0, open);
    }
    // Utf8CharLength below needs at least one byte.
    if (result.empty()) {
        return result;
    }
    const std::size_t close = result.rfind('}');
    // Without a '}' past the first character, only that first character is kept, as a whole UTF-8
    // sequence. Example: "abc" becomes "a".
    if (close == std::string::npos || close == 0) {
        result.resize(Utf8CharLength(result, 0));  // the whole first character
    } else {
        result.resize(close + 1);
    }
    return result;
}

// The builder is local to each call, so its duplicate tracking never carries over between texts.
std::optional<JsonValue> ParseJsonText(std::string_view text) {
    try {
        FirstKeyWinsBuilder builder;
        const bool ok = JsonValue::sax_parse(text.begin(), text.end(), &builder);
        if (!ok || builder.failed()) {
            return std::nullopt;
        }
        return std::move(builder.result());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Compares each key in stored order; nullptr when the value is not an object or the name is
// absent.
const JsonValue* FindJsonPair(const JsonValue& object, std::string_view name) {
    if (!object.is_object()) {
        return nullptr;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == name) {
            return &it.value();
        }
    }
    return nullptr;
}

// A string gives its content. A number or boolean gives its JSON text, for example 12 gives "12"
// and true gives "true". Null, arrays, objects and absent names give "".
std::string GetJsonStr(const JsonValue& object, std::string_view name) {
    const JsonValue* value = FindJsonPair(object, name);
    if (value == nullptr) {
        return {};
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    if (value->is_number() || value->is_boolean()) {
        return value->dump();
    }
    return {};
}

}  // namespace engine
