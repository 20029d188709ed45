/*
 * Turns #RRGGBB or #RRGGBBAA text into a Color, with magenta and a logged warning as FromHex's
 * answer to bad text. The parser writes its output only after every digit has passed.
 */
#include "platform/core/log.h"
#include "platform/math/hex.h"
#include "platform/math/types.h"

namespace engine {

namespace {}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if (text.empty() || text[0] != '#')
        return false;
    const std::string_view digits = text.substr(1);
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    // Alpha starts at 1, so six digits give an opaque colour.
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int hi = HexDigit(digits[i]);
        const int lo = HexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // "80" gives 8 * 16 + 0 = 128, then 128 / 255, about 0.502.
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

Color Color::FromHex(std::string_view text) {
    Color c;
    if (ParseHexColor(text, c))
        return c;
    Log::Warning("Color::FromHex: '{0}' is not #RRGGBB or #RRGGBBAA", text);
    return Magenta;
}

}  // namespace engine
