/*
 * Compares texts byte by byte, with one ASCII folding helper behind the versions that ignore case.
 * FastContains slides a window over the text and hands each piece to FastCompare, while the prefix
 * and suffix tests respect case and first sort out which text is longer.
 */
#include "game/utils/string_extensions.h"

#include <algorithm>

namespace com::kestrune::utils {

namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool StringExtensions::FastCompare(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Upper(x) == Upper(y); });
}

bool StringExtensions::FastCompareCaseSensitive(std::string_view a, std::string_view b) {
    return a == b;
}

bool StringExtensions::FastContains(std::string_view a, std::string_view b) {
    if (b.size() > a.size())
        return false;
    // A text of 5 and a search of 3 try starts 0, 1 and 2. An empty b matches at the first start,
    // even in an empty a.
    for (std::size_t at = 0; at + b.size() <= a.size(); ++at) {
        if (FastCompare(a.substr(at, b.size()), b))
            return true;
    }
    return false;
}

bool StringExtensions::FastEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The test reads i before lowering it, so the body sees size - 1 down to 0 and an empty text
    // skips the loop without the unsigned index wrapping.
    for (std::size_t i = a.size(); i-- > 0;) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return true;
}

bool StringExtensions::FastEqualCaseSensitive(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

bool StringExtensions::FastStartsWith(std::string_view a, std::string_view b) {
    // On equal lengths a counts as the longer, and the test becomes plain equality.
    const std::string_view& longer = a.size() >= b.size() ? a : b;
    const std::string_view& shorter = a.size() >= b.size() ? b : a;
    return longer.substr(0, shorter.size()) == shorter;
}

bool StringExtensions::FastEndsWith(std::string_view a, std::string_view b) {
    const std::string_view& longer = a.size() >= b.size() ? a : b;
    const std::string_view& shorter = a.size() >= b.size() ? b : a;
    // The subtraction cannot wrap, because the lengths were ordered above.
    return longer.substr(longer.size() - shorter.size()) == shorter;
}

}  // namespace com::kestrune::utils
