/*
 * Reads a flat plist dictionary into key and text pairs. A Scanner moves one position forward
 * through the text: parsePlistDict asks it by turns for the next tag and for the text up to a
 * closing tag, so the calls must follow the order of the file. Anything unexpected inside the
 * dictionary gives no result at all rather than a partial one.
 */
#include "engine/plist.h"

#include <string_view>

namespace engine {
namespace {

class Scanner {
public:
    // Keeps a view, not a copy: the text must outlive the scanner.
    explicit Scanner(std::string_view text) : text_(text) {}

    // Skips to the next tag and returns its name (with a leading '/' for a closing
    // tag and a trailing '/' for an empty one); empty at the end of the text.
    std::string nextTag() {
        for (;;) {
            size_t open = text_.find('<', at_);
            if (open == std::string_view::npos) return {};
            size_t close = text_.find('>', open);
            if (close == std::string_view::npos) return {};
            at_ = close + 1;
            std::string_view inside = text_.substr(open + 1, close - open - 1);
            if (inside.empty() || inside[0] == '?' || inside[0] == '!') continue;  // prolog, doctype, comment
            bool selfClosing = inside.back() == '/';
            if (selfClosing) inside.remove_suffix(1);
            std::string name(inside.substr(0, inside.find_first_of(" \t\r\n")));
            // The slash is put back after attributes and spaces are cut, so "<true />" and
            // "<true/>" both give "true/".
            return selfClosing ? name + "/" : name;
        }
    }

    // The text up to the closing tag of the given name.
    std::optional<std::string> textUntil(std::string_view name) {
        std::string closing = "</" + std::string(name) + ">";
        size_t end = text_.find(closing, at_);
        if (end == std::string_view::npos) return std::nullopt;
        std::string value(text_.substr(at_, end - at_));
        at_ = end + closing.size();
        return unescape(value);
    }

private:
    // Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and isn't decoded again. An entity
    // not in the table is copied as it stands.
    static std::string unescape(const std::string& s) {
        static const std::pair<std::string_view, char> entities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string out;
        for (size_t i = 0; i < s.size();) {
            bool replaced = false;
            for (auto [entity, c] : entities) {
                if (s.compare(i, entity.size(), entity) == 0) {
                    out += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced) out += s[i++];
        }
        return out;
    }

    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

std::optional<PlistDict> parsePlistDict(const std::string& xml) {
    Scanner scanner(xml);
    std::string tag;
    while ((tag = scanner.nextTag()) != "dict") {
        if (tag.empty()) return std::nullopt;
    }
    PlistDict dict;
    for (;;) {
        tag = scanner.nextTag();
        if (tag == "/dict") return dict;
        if (tag != "key") return std::nullopt;
        auto key = scanner.textUntil("key");
        if (!key) return std::nullopt;
        std::string valueTag = scanner.nextTag();
        if (valueTag == "true/" || valueTag == "false/") {
            dict[*key] = valueTag == "true/" ? "true" : "false";
            continue;
        }
        // Nested dictionaries and arrays are refused here, and so is an empty "<string/>", whose
        // name comes back as "string/".
        if (valueTag != "real" && valueTag != "integer" && valueTag != "string") return std::nullopt;
        auto value = scanner.textUntil(valueTag);
        if (!value) return std::nullopt;
        // A repeated key keeps its last value.
        dict[*key] = *value;
    }
}

}  // namespace engine
