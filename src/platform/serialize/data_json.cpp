#include "platform/serialize/data_json.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace engine {

using nlohmann::json;

namespace {

constexpr std::size_t kQuoteLength = 60;

// Builds the value from the parser's events like nlohmann's own builder, and also knows where it
// is, so that a refused number or a too-deep value can be placed for the reader of the message.
class DataBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit DataBuilder(json& root) : root_(root) {}

    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(value); }
    bool number_integer(number_integer_t value) { return Add(value); }
    bool number_unsigned(number_unsigned_t value) { return Add(value); }
    bool number_float(number_float_t value, const string_t&) { return Add(value); }
    bool string(string_t& value) { return Add(std::move(value)); }
    bool binary(binary_t& value) { return Add(json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& name) {
        json& object = *stack_.back();
        slot_ = &object[name];
        keys_.back() = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
        problem_ =
            e.id == 406 ? "the number " + token + " is beyond the range of a double" : e.what();
        return false;
    }

    const std::string& Problem() const { return problem_; }
    // Where the parser stopped, as dotted keys and list indices ("fields.speed.keys.2").
    std::string Path() const {
        std::string path;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            if (path.size() > kQuoteLength) {
                path += "...";
                break;
            }
            if (!path.empty())
                path += '.';
            // An open list's last element is the one being read, unless it is the innermost.
            const json& level = *stack_[i];
            const std::size_t open_child = i + 1 < stack_.size() ? 1 : 0;
            path += level.is_array() ? std::to_string(level.size() - open_child) : keys_[i];
        }
        return path;
    }

private:
    bool Add(json value) {
        if (stack_.empty()) {
            root_ = std::move(value);
        } else if (stack_.back()->is_array()) {
            stack_.back()->push_back(std::move(value));
        } else {
            *slot_ = std::move(value);
        }
        return true;
    }
    bool Open(json empty) {
        if (stack_.size() >= kMaxDataNesting) {
            problem_ = "lists and objects are nested deeper than " +
                       std::to_string(kMaxDataNesting) + " levels";
            return false;
        }
        json* opened = nullptr;
        if (stack_.empty()) {
            root_ = std::move(empty);
            opened = &root_;
        } else if (stack_.back()->is_array()) {
            stack_.back()->push_back(std::move(empty));
            opened = &stack_.back()->back();
        } else {
            *slot_ = std::move(empty);
            opened = slot_;
        }
        stack_.push_back(opened);
        keys_.emplace_back();
        return true;
    }
    bool Close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }

    json& root_;
    std::vector<json*> stack_;
    std::vector<std::string> keys_;  // the last key of each open object
    json* slot_ = nullptr;           // the member the next value of an object goes to
    std::string problem_;
};

// Appends a compact form of `value` to `out`, stopping soon after `out` passes `limit` (so the
// recursion is at most about `limit` deep however deep the value is).
void AppendShort(const json& value, std::string& out, std::size_t limit) {
    if (out.size() > limit)
        return;
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const json& element : value) {
            if (out.size() > limit)
                return;
            if (!first)
                out += ',';
            first = false;
            AppendShort(element, out, limit);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (out.size() > limit)
                return;
            if (!first)
                out += ',';
            first = false;
            out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace);
            out += ':';
            AppendShort(it.value(), out, limit);
        }
        out += '}';
    } else {
        out += value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

}  // namespace

std::optional<json> ParseDataJson(std::string_view text, std::string_view file) {
    if (text.size() > kMaxDataFileBytes) {
        Log::Error("{0}: the file is larger than {1} bytes", file, kMaxDataFileBytes);
        return std::nullopt;
    }
    json root;
    DataBuilder builder(root);
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& e) {
        Log::Error("{0}: not valid JSON: {1}", file, e.what());
        return std::nullopt;
    }
    if (ok)
        return root;
    const std::string path = builder.Path();
    if (path.empty()) {
        Log::Error("{0}: not valid JSON: {1}", file, builder.Problem());
    } else {
        Log::Error("{0}: not valid JSON at '{1}': {2}", file, path, builder.Problem());
    }
    return std::nullopt;
}

std::string DescribeValue(const json& value) {
    std::string text;
    AppendShort(value, text, kQuoteLength);
    if (text.size() <= kQuoteLength)
        return text;
    std::size_t cut = kQuoteLength - 3;
    // Never split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text + "...";
}

}  // namespace engine
