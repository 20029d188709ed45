#pragma once

// Comparisons of texts that never depend on the locale and never allocate. Case is folded for
// the ASCII letters only (ordinal, culture-independent); other bytes compare as they are.

#include <string_view>

namespace com::kestrune::utils {

struct StringExtensions {
    // Equal ignoring case.
    static bool FastCompare(std::string_view a, std::string_view b);
    // Equal.
    static bool FastCompareCaseSensitive(std::string_view a, std::string_view b);
    // b occurs in a, ignoring case.
    static bool FastContains(std::string_view a, std::string_view b);
    // Same length and equal after upper-casing, compared from the last character back (names
    // that differ tend to differ at their ends: "Toggle1", "Toggle2").
    static bool FastEqual(std::string_view a, std::string_view b);
    static bool FastEqualCaseSensitive(std::string_view a, std::string_view b);
    // The shorter is a prefix (suffix) of the longer, either way round; true when either is empty.
    static bool FastStartsWith(std::string_view a, std::string_view b);
    static bool FastEndsWith(std::string_view a, std::string_view b);
};

}  // namespace com::kestrune::utils
