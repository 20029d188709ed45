#pragma once

// Appending numbers to a text without making intermediate strings: digits are written into the
// text itself and turned around in place, so only the text's own growth allocates.

#include <string>

namespace com::kestrune::utils {

struct StringBuilderExtensions {
    // Reverses the characters from startIndex to endIndex inclusive; a range of fewer than two
    // characters, or one outside the text, is left alone.
    static std::string& Swap(std::string& builder, int startIndex, int endIndex);
    static std::string& AppendInt(std::string& builder, unsigned n);
    // Negative values get a leading "-"; the most negative int is written correctly.
    static std::string& AppendInt(std::string& builder, int n);
    // `places` decimals (rounded, halves away from zero); with 0 places the nearest integer.
    // Not-a-number and the infinities are written "NaN", "Infinity" and "-Infinity".
    static std::string& AppendFloat(std::string& builder, float value, unsigned places);
};

}  // namespace com::kestrune::utils
