#pragma once

// How a block of text is laid out: shared by the toolkit's Text and the text package's
// TextLabel, which only name these differently in data files.

#include <cstdint>

#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

namespace engine {

// Where the text block sits in its rectangle.
enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class FontStyle : std::uint8_t { Normal, Bold };
// Wrap: lines break at the rectangle's width (at spaces; a word longer than a line breaks
// inside). Overflow: lines only break at newlines.
enum class HorizontalWrapMode : std::uint8_t { Wrap, Overflow };
// Truncate: lines that do not fit the height entirely are dropped. Overflow: all lines draw.
enum class VerticalWrapMode : std::uint8_t { Truncate, Overflow };
void Reflect(TypeBuilder<TextAnchor>& t);
void Reflect(TypeBuilder<FontStyle>& t);
void Reflect(TypeBuilder<HorizontalWrapMode>& t);
void Reflect(TypeBuilder<VerticalWrapMode>& t);

struct TextSettings {
    float fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Best fit: the largest whole size from minSize to maxSize at which the text fits the
    // rectangle (wrapped as set); minSize when none does.
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 40;
    // Multiplies the font's line height.
    float lineSpacing = 1;
    // <color=#RRGGBB>..</color> (also #RRGGBBAA and a few names), <b>..</b> (bold face).
    bool richText = true;
};

}  // namespace engine
