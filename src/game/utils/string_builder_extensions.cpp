/*
 * Writes numbers at the end of a text by pushing their digits lowest first and then reversing just
 * the part that was added. AppendFloat scales the value to a whole count of its last decimal and
 * writes the whole and fractional parts separately with the same digit trick. Values too large for
 * that, or with more than 15 decimals, go through std::to_chars and a stack buffer.
 */
#include "game/utils/string_builder_extensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "game/utils/utils.h"

namespace com::kestrune::utils {

namespace {

// Appends the digits of n lowest first; the caller turns them around.
void AppendDigitsReversed(std::string& builder, std::uint64_t n) {
    // The test comes last so that 0 still writes one digit.
    do {
        builder.push_back(Utils::charToInt[static_cast<std::size_t>(n % 10)]);
        n /= 10;
    } while (n > 0);
}

// The sign is pushed after the digits because the reversal brings it to the front: -120 is first
// written as "021-" and then turned into "-120". Text before `start` is untouched.
std::string& AppendUnsigned(std::string& builder, std::uint64_t n, bool negative) {
    const int start = static_cast<int>(builder.size());
    AppendDigitsReversed(builder, n);
    if (negative)
        builder.push_back('-');
    return StringBuilderExtensions::Swap(builder, start, static_cast<int>(builder.size()) - 1);
}

}  // namespace

std::string& StringBuilderExtensions::Swap(std::string& builder, int startIndex, int endIndex) {
    if (startIndex < 0 || endIndex <= startIndex || endIndex >= static_cast<int>(builder.size()))
        return builder;
    std::reverse(builder.begin() + startIndex, builder.begin() + endIndex + 1);
    return builder;
}

std::string& StringBuilderExtensions::AppendInt(std::string& builder, unsigned n) {
    return AppendUnsigned(builder, n, false);
}

std::string& StringBuilderExtensions::AppendInt(std::string& builder, int n) {
    // The magnitude in 64 bits: -INT_MIN does not fit an int.
    const std::int64_t wide = n;
    return AppendUnsigned(builder, static_cast<std::uint64_t>(wide < 0 ? -wide : wide), n < 0);
}

std::string& StringBuilderExtensions::AppendFloat(std::string& builder, float value,
                                                  unsigned places) {
    if (std::isnan(value))
        return builder.append("NaN");
    if (std::isinf(value))
        return builder.append(value < 0 ? "-Infinity" : "Infinity");
    // Negative zero has its sign bit set, so the second test keeps it from getting a minus.
    const bool negative = std::signbit(value) && value != 0;
    const double magnitude = std::fabs(static_cast<double>(value));
    double scale = 1;
    // The cap bounds the loop for a huge `places`; the scale is used for 15 places at most.
    for (unsigned i = 0; i < places && i < 16; ++i)
        scale *= 10;
    // Whole numbers of the last decimal up to 2^53 are exact in a double: count in integers.
    if (places <= 15 && magnitude * scale < 9007199254740992.0) {
        // -1.25 with 1 place gives a magnitude of 12.5 units, which llround takes to 13: whole 1,
        // fraction 3, written "-1.3".
        const auto units = static_cast<std::uint64_t>(std::llround(magnitude * scale));
        const auto whole_scale = static_cast<std::uint64_t>(scale);
        const std::uint64_t whole = units / whole_scale;
        const std::uint64_t fraction = units % whole_scale;
        // The sign depends on the rounded count, so -0.04 with 1 place is "0.0" and not "-0.0".
        AppendUnsigned(builder, whole, negative && units > 0);
        if (places > 0) {
            builder.push_back('.');
            const int start = static_cast<int>(builder.size());
            std::uint64_t rest = fraction;
            // Runs for `places` digits rather than until `rest` is 0, which keeps the zeros after
            // the point: 1.05 with 2 places has fraction 5, pushed as "50" and reversed to "05".
            for (unsigned i = 0; i < places; ++i) {
                builder.push_back(Utils::charToInt[static_cast<std::size_t>(rest % 10)]);
                rest /= 10;
            }
            Swap(builder, start, static_cast<int>(builder.size()) - 1);
        }
        return builder;
    }
    // Beyond that the fixed text of the float itself, still without a temporary string.
    char text[96];
    const double rounded = places == 0 ? std::round(static_cast<double>(value)) : value;
    // Decimals stop at 40 here. With up to 39 whole digits in a float, a sign and a point, that is
    // 81 characters at most, which fits the buffer.
    const auto result = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed,
                                      static_cast<int>(std::min(places, 40u)));
    if (result.ec == std::errc())
        builder.append(text, result.ptr);
    return builder;
}

}  // namespace com::kestrune::utils
