#pragma once

// The text engine behind every text component: FreeType faces (DejaVu Sans and Sans Bold), one
// shared glyph atlas texture, and the layout of a string into positioned glyph quads.
//
// The engine is process-wide (a documented singleton: TextEngine::Get()), because the glyph
// atlas is a single texture every canvas shares. Fonts load on first use from
// /usr/share/fonts/truetype/dejavu/ (another folder can be set for tests). A missing font file
// logs one error ("Cannot load font <path>: <reason>") and text then lays out and draws nothing.
//
// Glyphs are rasterised at the size they appear on the screen (font size x canvas scale) and
// kept in the atlas; when the atlas is full it is cleared and its generation number goes up, so
// text that cached glyph positions lays out again.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/matrix.h"
#include "platform/math/types.h"
#include "platform/ui/text_settings.h"
#include "platform/ui/ui_shapes.h"

namespace engine {

class Texture2D;

struct GlyphInfo {
    // Atlas rectangle in texture coordinates (u min, v min, u max, v max); empty for spaces.
    Vec4 uv{0.0f};
    // Bitmap size and offset of its bottom-left from the pen on the baseline, in pixels.
    Vec2 size{0.0f, 0.0f};
    Vec2 offset{0.0f, 0.0f};
    float advance = 0;
    bool valid = false;
};

// One positioned glyph of a laid-out text, in the text rectangle's local units.
struct LaidOutGlyph {
    Vec2 min{0.0f, 0.0f};
    Vec2 max{0.0f, 0.0f};
    Vec4 uv{0.0f};
    Color color{1, 1, 1, 1};
    // Coloured by a rich colour tag (its colour replaces the text colour; alpha still
    // multiplies).
    bool tagged = false;
};

struct TextLine {
    int first_glyph = 0;  // into LaidOutText::glyphs
    int glyph_count = 0;
    float x = 0;         // local x where the line starts (after alignment)
    float width = 0;     // local units
    float baseline = 0;  // local y of the baseline
    int first_char = 0;  // byte offset into the plain text (tags removed)
    int char_count = 0;
};

struct LaidOutText {
    std::vector<LaidOutGlyph> glyphs;
    std::vector<TextLine> lines;
    // Plain text without rich tags.
    std::string plain;
    // The size used (differs from fontSize with best fit).
    float fontSize = 0;
    // Extent of all lines, including the ones truncation dropped (local units).
    float contentWidth = 0;
    float contentHeight = 0;
    // Whether every line fit the height (false when truncation dropped some).
    bool fits = true;

    void Clear() {
        glyphs.clear();
        lines.clear();
        plain.clear();
        fontSize = 0;
        contentWidth = contentHeight = 0;
        fits = true;
    }
};

class TextEngine {
public:
    static TextEngine& Get();
    // Frees faces and the atlas (tests that check a missing font start fresh).
    static void Reset();
    // The folder fonts load from; Reset() restores the default.
    static void SetFontDirectory(std::string directory);

    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // False once a font failed to load (the error was logged).
    bool FontAvailable(FontStyle style);
    // Line height and ascender of the face at pixel size.
    float LineHeight(FontStyle style, float pixel_size);
    float Ascender(FontStyle style, float pixel_size);
    // The glyph of a code point at pixel size, rasterised into the atlas on first use.
    const GlyphInfo& Glyph(FontStyle style, float pixel_size, char32_t code_point);
    float Kerning(FontStyle style, float pixel_size, char32_t left, char32_t right);

    // Lays text out in rect (local units, relative to the pivot) with pixel_scale screen pixels
    // per local unit. out is reused: laying out into a warm buffer does not allocate.
    void Layout(std::string_view text, const TextSettings& settings, Color color, const Rect& rect,
                float pixel_scale, LaidOutText& out);
    // Size the text wants unwrapped (width) or wrapped at width (height), local units.
    float PreferredWidth(std::string_view text, const TextSettings& settings);
    float PreferredHeight(std::string_view text, const TextSettings& settings, float width);

    const std::shared_ptr<Texture2D>& Atlas();
    // A texture coordinate inside a small opaque white block of the atlas: untextured UI
    // geometry samples it, so plain colours and text share one texture and one draw call.
    Vec2 WhiteUv() const;
    // Atlas pixels of the white block's inside (safe to sample bilinearly) and of the built-in
    // shapes (ui_shapes.h), which sit in the atlas's first row for good.
    Rect WhiteRect() const;
    Rect ShapeRect(BuiltinShape shape) const;
    std::uint32_t AtlasGeneration() const { return atlas_generation_; }

private:
    struct Face;
    struct GlyphKey {
        std::uint32_t code_point;
        std::uint16_t pixel_size;
        std::uint8_t style;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        std::size_t operator()(const GlyphKey& k) const {
            return (static_cast<std::size_t>(k.code_point) * 1000003u) ^
                   (static_cast<std::size_t>(k.pixel_size) << 8) ^ k.style;
        }
    };

    TextEngine();
    Face* FaceFor(FontStyle style, int pixel_size);
    void ClearAtlas();
    bool Pack(int width, int height, int& x, int& y);
    void LayoutAtSize(std::string_view text, const TextSettings& settings, float font_size,
                      Color color, const Rect& rect, float pixel_scale, LaidOutText& out);

    std::unique_ptr<Face> faces_[2];
    bool face_failed_[2] = {false, false};
    std::shared_ptr<Texture2D> atlas_;
    std::uint32_t atlas_generation_ = 0;
    std::unordered_map<GlyphKey, GlyphInfo, GlyphKeyHash> glyphs_;
    int pack_x_ = 0, pack_y_ = 0, pack_row_height_ = 0;
    void ResetPacking();
    void PaintPermanentRegions(std::vector<std::uint8_t>& rgba) const;
    GlyphInfo missing_{};
    std::string directory_;
    // Scratch for one layout: code points with their colour and face.
    struct Run {
        char32_t cp;
        Color color;
        bool tagged;
        std::uint8_t style;
        int byte;  // into the plain text
    };
    std::vector<Run> runs_;
    std::vector<Color> colour_stack_;
    std::vector<float> line_widths_;
    std::vector<int> line_breaks_;
    LaidOutText scratch_;
};

}  // namespace engine
