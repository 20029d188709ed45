/*
 * Decodes UTF-8 one character at a time and decides which characters a field may hold. Decode is
 * the base of the rest: counting, finding the last character and filtering all step through text
 * with it, so they agree on where characters begin, even in malformed input. AppendFiltered
 * decodes typed text, asks Accepts about each character in view of the text built so far, and
 * copies the accepted bytes.
 */
#include "platform/ui/widgets/input_filter.h"

namespace engine::input_filter {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

// The caller must pass an offset inside the string. Each path advances by at least one byte, so
// loops over it always finish.
char32_t Decode(std::string_view s, std::size_t& offset) {
    const auto lead = static_cast<unsigned char>(s[offset]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++offset;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++offset;
        return kReplacement;
    }
    // A sequence cut off by the end of the string uses up only its lead byte; the bytes after it
    // are then decoded on their own.
    if (offset + extra >= s.size()) {
        ++offset;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(s[offset + i]);
        if (!IsContinuation(c)) {
            ++offset;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    offset += 1 + extra;
    return cp;
}

std::size_t CharacterCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n)
        Decode(s, i);
    return n;
}

// Scans from the front, so the cost grows with the length of the text.
std::size_t LastCharacterStart(std::string_view s) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size();) {
        last = i;
        Decode(s, i);
    }
    return last;
}

// Splits the code point into six-bit groups behind a lead byte that tells the length: U+00E9
// becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool Accepts(InputContentType type, std::string_view current, char32_t cp) {
    // Single line: no control characters of any kind.
    if (cp < 0x20 || cp == 0x7F || cp == kReplacement)
        return false;
    switch (type) {
        case InputContentType::Standard:
            return true;
        case InputContentType::IntegerNumber:
            if (cp >= '0' && cp <= '9')
                return true;
            // A minus is accepted only as the first character, so "--5" ends up as "-5".
            return cp == '-' && current.empty();
        case InputContentType::DecimalNumber:
            if (cp >= '0' && cp <= '9')
                return true;
            if (cp == '-')
                return current.empty();
            return cp == '.' && current.find('.') == std::string_view::npos;
    }
    return false;
}

// Refused characters do not use up the limit: with limit 3, "a", a tab and "bcd" give "abc". typed
// must not point into text, because appending can move its storage.
bool AppendFiltered(std::string& text, std::string_view typed, InputContentType type, int limit) {
    bool changed = false;
    std::size_t count = limit > 0 ? CharacterCount(text) : 0;
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t start = i;
        const char32_t cp = Decode(typed, i);
        if (limit > 0 && count >= static_cast<std::size_t>(limit))
            break;
        // text already holds the characters accepted earlier in this call, so in a DecimalNumber
        // field "1.2.3" becomes "1.23".
        if (!Accepts(type, text, cp))
            continue;
        text.append(typed.substr(start, i - start));
        ++count;
        changed = true;
    }
    return changed;
}

}  // namespace engine::input_filter
