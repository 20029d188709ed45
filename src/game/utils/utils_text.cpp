// Number texts, price texts and the base-36 version code.
#include <cctype>
#include <cmath>
#include <limits>

#include "game/ui/text_format.h"
#include "game/utils/utils.h"
#include "game/utils/version_string.h"
#include "platform/core/log.h"
#include "platform/math/hex.h"

namespace com::kestrune::utils {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The two clean-ups of a formatted number: "," becomes a space and every ".0" goes.
std::string CleanNumberText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The index steps over the zero as well, so "1,234.0" comes out as "1 234".
        if (text[i] == '.' && i + 1 < text.size() && text[i + 1] == '0') {
            ++i;
            continue;
        }
        out.push_back(text[i] == ',' ? ' ' : text[i]);
    }
    return out;
}

}  // namespace

std::string Utils::GetHexString(int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Unsigned bits make the shifts well defined for negative values. The text is always eight
    // digits: 255 gives "000000FF" and -1 gives "FFFFFFFF".
    auto bits = static_cast<std::uint32_t>(value);
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = kDigits[bits & 0xF];
        bits >>= 4;
    }
    return out;
}

// Accepts surrounding white space and one to eight digits; anything else gives defaultValue. Eight
// digits fill all 32 bits, so "FFFFFFFF" reads back as -1, the reverse of GetHexString.
int Utils::FromHexString(std::string_view hex, int defaultValue) {
    while (!hex.empty() && IsSpace(hex.front()))
        hex.remove_prefix(1);
    while (!hex.empty() && IsSpace(hex.back()))
        hex.remove_suffix(1);
    // More than eight digits cannot fit an int; the text is not a value of ours.
    if (hex.empty() || hex.size() > 8)
        return defaultValue;
    std::uint32_t value = 0;
    for (char c : hex) {
        const int digit = engine::HexDigit(c);
        if (digit < 0)
            return defaultValue;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return static_cast<int>(value);
}

// Digits are written lowest place first, the order DecodeBase36 reads. For 77 = 2 * 36 + 5 the
// character at index 5 comes first, then the one at index 2. Zero gives an empty text, which
// decodes to 0 again; so does the empty text returned for a negative input.
std::string Utils::EncodeBase36(int input) {
    if (input < 0) {
        engine::Log::Error("EncodeBase36: negative input {0} has no code", input);
        return {};
    }
    std::string out;
    if (input == 0)
        return out;
    for (;;) {
        out.push_back(base36chars[static_cast<std::size_t>(input % 36)]);
        if (input <= 35)
            break;
        input /= 36;
    }
    return out;
}

int Utils::DecodeBase36(std::string_view input) {
    // Summed in 64 bits, each place value 36^i taken in single precision and truncated, as the
    // code has always been read; a sum beyond an int is no code of ours.
    std::int64_t sum = 0;
    // Single precision holds the powers up to 36^5 exactly, and those are all a code within an int
    // needs.
    float place = 1.0f;
    bool overflow = false;
    for (char c : input) {
        const std::size_t at = base36chars.find(AsciiUpper(c));
        const std::int64_t digit =
            at == std::string_view::npos ? -1 : static_cast<std::int64_t>(at);
        if (digit != 0) {
            // Below this limit a digit times its place fits 64 bits. Above it a nonzero digit can
            // only be an overflow, while a zero adds nothing at any place.
            if (place >= 1e17f)
                overflow = true;
            else
                sum += digit * static_cast<std::int64_t>(place);
        }
        if (place < 1e17f)
            place *= 36.0f;
        // Tested after every character, and the flag stays set even if a later character brings
        // the sum back into range.
        if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min())
            overflow = true;
    }
    if (overflow) {
        engine::Log::Warning("DecodeBase36: '{0}' is too large for a code; reading 0", input);
        return 0;
    }
    return static_cast<int>(sum);
}

// Packs both numbers as region * 100 + version: region 3 and version 45 make 345. The version must
// be 0 to 99 to come back unchanged, because larger ones carry into the region.
std::string Utils::ConvertVersionAndRegion(int region, int version) {
    const std::int64_t code = static_cast<std::int64_t>(version) + std::int64_t{region} * 100;
    if (code < 0 || code > std::numeric_limits<int>::max()) {
        engine::Log::Error("ConvertVersionAndRegion: region {0} and version {1} have no code",
                           region, version);
        return {};
    }
    return EncodeBase36(static_cast<int>(code));
}

void Utils::ExtractVersionAndRegion(std::string_view base36, int& region, int& version) {
    // A code that is too large decodes to 0, so it yields region 0 and version 0.
    const int n = DecodeBase36(base36);
    region = n / 100;
    version = n % 100;
}

// Zero and negative numbers count as one digit; 1234 counts as four.
int Utils::GetDigits(int number) {
    if (number < 10)
        return 1;
    int digits = 0;
    for (; number > 0; number /= 10)
        ++digits;
    return digits;
}

std::string Utils::GetFormattedNumbers(int number, std::span<const int> places,
                                       std::span<const int> powers,
                                       std::span<const std::string> formatters) {
    const int digits = GetDigits(number);
    const std::size_t count = std::min({places.size(), powers.size(), formatters.size()});
    std::string text;
    std::string problem;
    for (std::size_t j = 0; j < count; ++j) {
        // The first entry whose place count the number reaches is used, so the three parallel
        // lists must run from the largest places to the smallest. Extra entries in a longer list
        // are ignored.
        if (digits < places[j])
            continue;
        // The power is a digit count, hence the minus one: 12345 with power 4 is divided by 10^3,
        // giving 12.345.
        const float scaled =
            static_cast<float>(number) / std::pow(10.0f, static_cast<float>(powers[j] - 1));
        const ui::TextArg arg(scaled);
        if (!ui::FormatComposite(formatters[j], std::span(&arg, 1), text, &problem)) {
            engine::Log::Error("GetFormattedNumbers: format '{0}' does not fit: {1}", formatters[j],
                               problem);
            // Clearing drops anything the failed format may have left, so the caller gets just the
            // plain number.
            text.clear();
            ui::AppendDefaultText(text, std::int64_t{number});
            return text;
        }
        return CleanNumberText(text);
    }
    const ui::TextArg arg(number);
    ui::FormatComposite("{0:n1}", std::span(&arg, 1), text);
    return CleanNumberText(text);
}

std::string Utils::StrippingLocalisedPrice(std::string_view localizedPrice) {
    // Built back to front into the reused builder, then turned around.
    std::string& reversed = _priceStringBuilder;
    reversed.clear();
    int digits = 0;
    bool decided = false;
    for (auto it = localizedPrice.rbegin(); it != localizedPrice.rend(); ++it) {
        const char c = *it;
        if (c >= '0' && c <= '9') {
            reversed.push_back(c);
            ++digits;
        } else if ((c == '.' || c == ',') && digits > 0 && !decided) {
            decided = true;
            if (c == '.' || digits <= 2)
                reversed.push_back(c);
        }
    }
    // Returns a copy, so the next call can reuse the builder.
    return std::string(reversed.rbegin(), reversed.rend());
}

// Writes the decimal digits into the caller's buffer and returns how many were written, with no
// terminator. A negative number or an empty buffer writes nothing.
int Utils::CharToInt(int unumber, std::span<char> cache) {
    if (unumber < 0 || cache.empty())
        return 0;
    std::size_t written = 0;
    // The loop body runs once even for 0, which therefore yields one digit. Digits arrive lowest
    // first, 5, 0, 3 for 305, and are reversed afterwards.
    do {
        cache[written++] = charToInt[static_cast<std::size_t>(unumber % 10)];
        unumber /= 10;
    } while (unumber > 0 && written < cache.size());
    std::reverse(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(written));
    return static_cast<int>(written);
}

// Packs flags 32 to an int, lowest bit first: flag 33 sets bit 1 of the second int. Flags beyond
// size ints are ignored, and a negative size gives an empty vector.
std::vector<int> Utils::IntFromFlagArray(std::span<const bool> bits, int size) {
    std::vector<int> out(static_cast<std::size_t>(std::max(size, 0)), 0);
    const std::size_t usable = std::min(bits.size(), out.size() * 32);
    for (std::size_t i = 0; i < usable; ++i) {
        if (bits[i])
            out[i / 32] =
                static_cast<int>(static_cast<std::uint32_t>(out[i / 32]) | (1u << (i % 32)));
    }
    return out;
}

const std::string& Utils::ApplicationVersion() {
    // Built once on the first call, so later calls return a reference to the same string.
    static const std::string version(kVersionString);
    return version;
}

}  // namespace com::kestrune::utils
