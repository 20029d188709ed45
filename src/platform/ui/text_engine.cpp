/*
 * Turns strings into positioned glyph quads and keeps the texture those quads sample. Layout picks
 * a font size and LayoutAtSize does the work in four passes: strip tags into runs, break lines,
 * place the block vertically, emit quads. The passes ask Glyph for advances and bitmaps, and Glyph
 * takes a sized FreeType face from FaceFor and packs new bitmaps into one atlas. The run, colour
 * and line vectors are members shared by successive layouts, so one layout must finish before the
 * next begins. Clearing a full atlas drops the cached glyphs and raises the generation, which
 * tells holders of old texture coordinates that they are stale.
 */
#include "platform/ui/text_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace engine {

namespace {

// Side of the square atlas in pixels, and also the divisor that turns atlas pixels into texture
// coordinates.
constexpr int kAtlasSize = 1024;
// Empty pixels kept around each packed region, so bilinear sampling at a glyph's edge does not
// pick up its neighbour.
constexpr int kPadding = 1;
// The white block sits at (kPadding, kPadding).
constexpr int kWhiteBlock = 4;
constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

// Holds the engine behind a function so that Get can create it on demand and Reset can destroy it
// and let a later Get build a new one.
std::unique_ptr<TextEngine>& Instance() {
    static std::unique_ptr<TextEngine> instance;
    return instance;
}

// Kept outside the engine, so a folder chosen before the first Get is still picked up by the
// constructor.
std::string& ConfiguredDirectory() {
    static std::string directory = kDefaultFontDirectory;
    return directory;
}

// Next code point of UTF-8 text at i (advanced); U+FFFD for a broken sequence.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    // The caller guarantees i < s.size(). At least this byte is consumed whatever it holds, so a
    // loop over the text makes progress on malformed input too.
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80)
        return c;
    // Number of continuation bytes the lead byte announces; -1 marks a continuation byte (0x80 to
    // 0xBF) standing where a lead byte belongs.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
    // bytes. For E2 82 AC, the lead gives 0x2, then 0x82, then 0x20AC.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is left unconsumed, so the next call decodes it as a start of its own
        // and a valid character after a cut-off sequence survives.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// Matches case-sensitively and leaves out untouched on failure; the layout then shows the
// unrecognised colour tag as plain text.
bool NamedColour(std::string_view name, Color& out) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"white", Color::White}, {"black", Color::Black},     {"red", Color::Red},
        {"green", Color::Green}, {"blue", Color::Blue},       {"yellow", Color::Yellow},
        {"cyan", Color::Cyan},   {"magenta", Color::Magenta}, {"grey", Color::Gray},
        {"gray", Color::Gray},
    };
    for (const Named& n : kNames) {
        if (n.name == name) {
            out = n.color;
            return true;
        }
    }
    return false;
}

}  // namespace

struct TextEngine::Face {
    FT_Face face = nullptr;
    // Size last set on the face. Zero means none yet, and since requested sizes are at least 1,
    // the first request sets one.
    int pixel_size = 0;
};

// One FreeType library for the engine's life.
static FT_Library& Library() {
    // Outlives every engine, so the destructor can still release faces through it, and an engine
    // built after Reset reuses it instead of initialising FreeType again.
    static FT_Library library = nullptr;
    return library;
}

TextEngine& TextEngine::Get() {
    auto& instance = Instance();
    if (!instance)
        instance.reset(new TextEngine());
    return *instance;
}

// Invalidates references obtained from Get and Glyph. Failed-font flags go with the engine, so the
// next one tries the files again.
void TextEngine::Reset() {
    Instance().reset();
    ConfiguredDirectory() = kDefaultFontDirectory;
}

// Affects faces not yet loaded; a loaded face stays, and a style that already failed is not
// retried. To switch fonts completely, call Reset first and then this, because Reset puts the
// default folder back.
void TextEngine::SetFontDirectory(std::string directory) {
    ConfiguredDirectory() = std::move(directory);
    if (Instance())
        Instance()->directory_ = ConfiguredDirectory();
}

// Reserves typical sizes up front so early layouts cause few reallocations; the vectors keep their
// capacity from one layout to the next.
TextEngine::TextEngine() : directory_(ConfiguredDirectory()) {
    runs_.reserve(256);
    colour_stack_.reserve(8);
    line_breaks_.reserve(32);
    glyphs_.reserve(512);
}

TextEngine::~TextEngine() {
    for (auto& f : faces_) {
        if (f && f->face)
            FT_Done_Face(f->face);
    }
}

// Returns the face for a style, loaded on first use and set to pixel_size, or null if it cannot be
// loaded. Styles other than Bold use the regular file. One face serves every size of its style, so
// its metrics and glyph slot are valid just until the next call that changes the size or loads
// another glyph.
TextEngine::Face* TextEngine::FaceFor(FontStyle style, int pixel_size) {
    const int s = style == FontStyle::Bold ? 1 : 0;
    // A failure is remembered per style, so the error is logged once rather than for each glyph of
    // each layout.
    if (face_failed_[s])
        return nullptr;
    if (!faces_[s]) {
        FT_Library& library = Library();
        if (!library && FT_Init_FreeType(&library) != 0) {
            Log::Error("Cannot start FreeType");
            // Without the library neither file can open, so both styles are marked failed.
            face_failed_[0] = face_failed_[1] = true;
            return nullptr;
        }
        const std::string path = directory_ + "/" + kFontFiles[s];
        FT_Face face = nullptr;
        const FT_Error error = FT_New_Face(library, path.c_str(), 0, &face);
        if (error != 0) {
            const char* reason = FT_Error_String(error);
            Log::Error("Cannot load font {0}: {1}", path, reason ? reason : "cannot open file");
            face_failed_[s] = true;
            return nullptr;
        }
        faces_[s] = std::make_unique<Face>();
        faces_[s]->face = face;
    }
    Face* f = faces_[s].get();
    if (f->pixel_size != pixel_size) {
        // A width of 0 tells FreeType to use the height for both. The call is skipped while the
        // size is unchanged, as it is for most of the glyphs in a layout.
        FT_Set_Pixel_Sizes(f->face, 0, static_cast<FT_UInt>(pixel_size));
        f->pixel_size = pixel_size;
    }
    return f;
}

bool TextEngine::FontAvailable(FontStyle style) {
    return FaceFor(style, 16) != nullptr;
}

namespace {

// Rounds to whole pixels so nearby sizes share cached glyphs: 15.6 and 16.2 both become 16. The
// clamp turns 0.3 into 1, and its upper end fits the 16-bit size in GlyphKey.
int PixelSizeOf(float pixel_size) {
    return std::clamp(static_cast<int>(std::lround(pixel_size)), 1, 512);
}

}  // namespace

float TextEngine::LineHeight(FontStyle style, float pixel_size) {
    Face* f = FaceFor(style, PixelSizeOf(pixel_size));
    // FreeType metrics are in 26.6 fixed point, so 1216 means 19 pixels. Without a font the result
    // is 0, which callers must not divide by.
    return f ? static_cast<float>(f->face->size->metrics.height) / 64.0f : 0.0f;
}

float TextEngine::Ascender(FontStyle style, float pixel_size) {
    Face* f = FaceFor(style, PixelSizeOf(pixel_size));
    return f ? static_cast<float>(f->face->size->metrics.ascender) / 64.0f : 0.0f;
}

float TextEngine::Kerning(FontStyle style, float pixel_size, char32_t left, char32_t right) {
    Face* f = FaceFor(style, PixelSizeOf(pixel_size));
    if (!f || !FT_HAS_KERNING(f->face))
        return 0.0f;
    // The default mode returns distances scaled to the current size, in 64ths of a pixel, which is
    // why FaceFor has to run first. Negative values pull the pair together.
    FT_Vector k{};
    FT_Get_Kerning(f->face, FT_Get_Char_Index(f->face, left), FT_Get_Char_Index(f->face, right),
                   FT_KERNING_DEFAULT, &k);
    return static_cast<float>(k.x) / 64.0f;
}

// Creates the texture on first use with the permanent regions already painted, then starts packing
// below them.
const std::shared_ptr<Texture2D>& TextEngine::Atlas() {
    if (!atlas_) {
        std::vector<std::uint8_t> rgba;
        PaintPermanentRegions(rgba);
        atlas_ = Texture2D::FromPixels(kAtlasSize, kAtlasSize, rgba);
        atlas_->SetWrapMode(WrapMode::Clamp);
        atlas_->SetFilterMode(FilterMode::Bilinear);
        ResetPacking();
    }
    return atlas_;
}

namespace {

// The first row: the white block, then the built-in shapes side by side.
int ShapeX(BuiltinShape shape) {
    // The first shape starts at x = 1 + 4 + 1 = 6, and each following one lies a shape width plus
    // one padding pixel further right. The enum's values therefore decide the positions, and both
    // painting and ShapeRect rely on this.
    return kPadding + kWhiteBlock + kPadding +
           static_cast<int>(shape) * (kBuiltinShapeSize + kPadding);
}

}  // namespace

void TextEngine::PaintPermanentRegions(std::vector<std::uint8_t>& rgba) const {
    // Empty pixels are white with zero alpha rather than black, so filtering at a glyph's edge
    // fades its alpha without darkening its colour.
    rgba.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 255);
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 0;
    // Copies a square RGBA image row by row without flipping it. The destination must lie inside
    // the atlas, as nothing is clipped here.
    auto blit = [&](const std::vector<std::uint8_t>& src, int x0, int y0, int size) {
        for (int y = 0; y < size; ++y) {
            std::copy_n(&src[static_cast<std::size_t>(y) * size * 4], size * 4,
                        &rgba[(static_cast<std::size_t>(y0 + y) * kAtlasSize + x0) * 4]);
        }
    };
    blit(std::vector<std::uint8_t>(kWhiteBlock * kWhiteBlock * 4, 255), kPadding, kPadding,
         kWhiteBlock);
    blit(ShapePixels(BuiltinShape::RoundedRect, kBuiltinShapeSize, kRoundedRadius),
         ShapeX(BuiltinShape::RoundedRect), kPadding, kBuiltinShapeSize);
    blit(ShapePixels(BuiltinShape::Circle, kBuiltinShapeSize, 0), ShapeX(BuiltinShape::Circle),
         kPadding, kBuiltinShapeSize);
    blit(ShapePixels(BuiltinShape::Checkmark, kBuiltinShapeSize, 9),
         ShapeX(BuiltinShape::Checkmark), kPadding, kBuiltinShapeSize);
}

Rect TextEngine::WhiteRect() const {
    // Leaves out the block's outermost pixels: the 4 by 4 block at (1, 1) yields the 2 by 2 area
    // at (2, 2), where bilinear samples meet just white.
    return Rect{kPadding + 1.0f, kPadding + 1.0f, kWhiteBlock - 2.0f, kWhiteBlock - 2.0f};
}

Rect TextEngine::ShapeRect(BuiltinShape shape) const {
    return Rect{static_cast<float>(ShapeX(shape)), static_cast<float>(kPadding),
                static_cast<float>(kBuiltinShapeSize), static_cast<float>(kBuiltinShapeSize)};
}

Vec2 TextEngine::WhiteUv() const {
    // Centre of the white block: (1 + 2) / 1024 on both axes.
    const float centre = (kPadding + kWhiteBlock * 0.5f) / kAtlasSize;
    return Vec2(centre, centre);
}

void TextEngine::ResetPacking() {
    // Glyphs go below the first row, which the permanent regions keep.
    pack_x_ = kPadding;
    // The shapes are taller than the white block or share its row, so the row's height is taken
    // from the shape size plus padding on both sides.
    pack_y_ = kPadding + kBuiltinShapeSize + kPadding;
    pack_row_height_ = 0;
}

// Destroys the cached entries, so references returned by Glyph before this call must not be used
// after it. The texture object is refilled rather than replaced, so existing holders keep pointing
// at the current atlas.
void TextEngine::ClearAtlas() {
    glyphs_.clear();
    ++atlas_generation_;
    std::vector<std::uint8_t> clear;
    PaintPermanentRegions(clear);
    Atlas()->SetPixels(clear);
    ResetPacking();
}

// Fills the atlas in rows from left to right, each row as tall as its tallest glyph. Returns false
// when the bitmap does not fit; x and y are then left unset.
bool TextEngine::Pack(int width, int height, int& x, int& y) {
    if (width + 2 * kPadding > kAtlasSize || height + 2 * kPadding > kAtlasSize)
        return false;
    // The row is used up, so the next begins below its tallest glyph. A 10-pixel-wide glyph placed
    // at x = 1 moves the next one to x = 12, one padding pixel past its end.
    if (pack_x_ + width + kPadding > kAtlasSize) {
        pack_x_ = kPadding;
        pack_y_ += pack_row_height_ + kPadding;
        pack_row_height_ = 0;
    }
    if (pack_y_ + height + kPadding > kAtlasSize)
        return false;
    x = pack_x_;
    y = pack_y_;
    pack_x_ += width + kPadding;
    pack_row_height_ = std::max(pack_row_height_, height);
    return true;
}

// Looks the glyph up by code point, rounded size and style, and rasterises it on a miss. The
// reference stays good while other glyphs are added, because unordered_map does not move its
// elements, but not across ClearAtlas.
const GlyphInfo& TextEngine::Glyph(FontStyle style, float pixel_size, char32_t code_point) {
    Atlas();  // packing starts once the atlas exists
    const int px = PixelSizeOf(pixel_size);
    const GlyphKey key{static_cast<std::uint32_t>(code_point), static_cast<std::uint16_t>(px),
                       static_cast<std::uint8_t>(style)};
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    Face* f = FaceFor(style, px);
    // The fallback entry has zero size and advance, so a glyph that cannot be produced draws
    // nothing and takes no room.
    if (!f)
        return missing_;
    if (FT_Load_Char(f->face, code_point, FT_LOAD_RENDER) != 0)
        return missing_;
    const FT_GlyphSlot slot = f->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphInfo info;
    info.valid = true;
    info.advance = static_cast<float>(slot->advance.x) / 64.0f;
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.rows);
    // Spaces have an advance but no bitmap; they skip packing and are cached with size zero, which
    // the layout reads as nothing to draw.
    if (w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!Pack(w, h, x, y)) {
            // Full: start again. Text laid out before sees the new generation and redoes itself.
            Log::Warning("The glyph atlas is full; it starts again");
            ClearAtlas();
            if (!Pack(w, h, x, y))
                return missing_;
            // The slot still holds this glyph's bitmap: nothing else was loaded meanwhile.
        }
        Texture2D& atlas = *Atlas();
        for (int row = 0; row < h; ++row) {
            // Steps by pitch rather than width, since FreeType may pad its rows.
            const unsigned char* src = bitmap.buffer + row * bitmap.pitch;
            // FreeType's rows go top-down; the atlas's row 0 is the bottom.
            const int ay = y + (h - 1 - row);
            for (int col = 0; col < w; ++col)
                atlas.SetPixel(x + col, ay, Color{1, 1, 1, src[col] / 255.0f});
        }
        // Called once after the whole bitmap is written, not per pixel.
        atlas.Apply();
        const float inv = 1.0f / kAtlasSize;
        info.uv = Vec4(x * inv, y * inv, (x + w) * inv, (y + h) * inv);
        info.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        // bitmap_top measures from the baseline up to the top row, so subtracting the height gives
        // the bottom edge. A glyph 12 rows high with a top of 9 starts 3 pixels below the
        // baseline.
        info.offset =
            Vec2(static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top - h));
    }
    // Inserted last, because ClearAtlas above would have wiped an entry added earlier.
    return glyphs_.emplace(key, info).first->second;
}

void TextEngine::Layout(std::string_view text, const TextSettings& settings, Color color,
                        const Rect& rect, float pixel_scale, LaidOutText& out) {
    if (!settings.bestFit) {
        LayoutAtSize(text, settings, settings.fontSize, color, rect, pixel_scale, out);
        return;
    }
    // The largest whole size that fits: fitting only gets harder as the size grows.
    int lo = static_cast<int>(std::ceil(std::max(1.0f, settings.minSize)));
    // Raised to at least lo, so a maximum below the minimum still leaves one size to try.
    int hi = static_cast<int>(std::floor(std::max(settings.maxSize, static_cast<float>(lo))));
    // If no size fits, the minimum is used and the text overflows or is truncated. With 10 to 40
    // and 30 the largest that fits, the search tries 25, 33, 29, 31 and 30.
    int best = lo;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        LayoutAtSize(text, settings, static_cast<float>(mid), color, rect, pixel_scale, out);
        const bool fits =
            out.contentHeight <= rect.height + 0.01f && out.contentWidth <= rect.width + 0.01f;
        if (fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The last size tried may have been one that failed, so the chosen size is laid out again into
    // out.
    LayoutAtSize(text, settings, static_cast<float>(best), color, rect, pixel_scale, out);
}

// Lays text out at one size, measuring glyphs in screen pixels and dividing by pixel_scale to get
// local units. It overwrites the shared scratch vectors.
void TextEngine::LayoutAtSize(std::string_view text, const TextSettings& settings, float font_size,
                              Color color, const Rect& rect, float pixel_scale, LaidOutText& out) {
    out.Clear();
    out.fontSize = font_size;
    // Guards the division that produces inv_scale below.
    if (pixel_scale <= 0)
        pixel_scale = 1;
    const float px = font_size * pixel_scale;
    // Without a font the result stays empty, with no lines and zero extent, but with its font size
    // recorded.
    if (!FaceFor(settings.fontStyle, PixelSizeOf(px)))
        return;

    // 1. Code points with their colour and face, tags removed.
    runs_.clear();
    colour_stack_.clear();
    Color current = color;
    std::uint8_t bold_depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (settings.richText && text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool consumed = true;
                if (tag.starts_with("color=")) {
                    std::string_view value = tag.substr(6);
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                        value = value.substr(1, value.size() - 2);
                    Color c;
                    if (ParseHexColor(value, c) || NamedColour(value, c)) {
                        // The colour before the tag is saved, so nested tags unwind in order. The
                        // tag's alpha is multiplied by the text's own: 0.5 on a text at 0.5 gives
                        // 0.25.
                        colour_stack_.push_back(current);
                        current = Color{c.r, c.g, c.b, c.a * color.a};
                    } else {
                        consumed = false;
                    }
                } else if (tag == "/color") {
                    // A closing tag without an opening one is dropped from the text and changes
                    // nothing.
                    if (!colour_stack_.empty()) {
                        current = colour_stack_.back();
                        colour_stack_.pop_back();
                    }
                } else if (tag == "b") {
                    ++bold_depth;
                } else if (tag == "/b") {
                    if (bold_depth > 0)
                        --bold_depth;
                } else if (tag == "i" || tag == "/i") {
                    // No oblique face is loaded; the text stays upright.
                } else {
                    // Unknown tags are shown as typed: just the '<' is taken as a character, and
                    // scanning resumes right behind it.
                    consumed = false;
                }
                if (consumed) {
                    i = close + 1;
                    continue;
                }
            }
        }
        const int byte = static_cast<int>(out.plain.size());
        const std::size_t start = i;
        char32_t cp = DecodeUtf8(text, i);
        // Keeps the original bytes, so a tab or a broken sequence stays as it was in the plain
        // text, although its run holds a space or U+FFFD.
        out.plain.append(text.substr(start, i - start));
        if (cp == '\t')
            cp = ' ';
        const std::uint8_t style = bold_depth > 0 ? static_cast<std::uint8_t>(FontStyle::Bold)
                                                  : static_cast<std::uint8_t>(settings.fontStyle);
        runs_.push_back(Run{cp, current, !colour_stack_.empty(), style, byte});
    }

    // 2. Line breaks: at newlines, and with wrapping at the last space before the width runs
    // out (inside a word when a single word is wider than the line).
    const float inv_scale = 1.0f / pixel_scale;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float max_width = rect.width;
    line_breaks_.clear();  // pairs: [begin, end) into runs_
    line_widths_.clear();
    {
        std::size_t begin = 0;
        float x = 0;
        std::size_t last_space = SIZE_MAX;
        float width_at_space = 0;
        // Runs one step past the last run to close the final line. Empty text therefore yields one
        // empty line, and a trailing newline adds another.
        for (std::size_t k = 0; k <= runs_.size(); ++k) {
            if (k == runs_.size() || runs_[k].cp == '\n') {
                line_breaks_.push_back(static_cast<int>(begin));
                line_breaks_.push_back(static_cast<int>(k));
                line_widths_.push_back(x);
                begin = k + 1;
                x = 0;
                last_space = SIZE_MAX;
                continue;
            }
            const Run& r = runs_[k];
            const GlyphInfo& g = Glyph(static_cast<FontStyle>(r.style), px, r.cp);
            // Copied out of the glyph entry before the re-measuring below, which calls Glyph
            // again.
            const float advance = g.advance * inv_scale;
            if (r.cp == ' ') {
                last_space = k;
                // Width before the space, so a line broken here does not count it when aligned.
                width_at_space = x;
            }
            // Requiring k > begin leaves at least one character on a line, however narrow the
            // rectangle. Spaces may hang past the edge, and the tolerance keeps rounding from
            // wrapping text that fits exactly.
            if (wrap && k > begin && r.cp != ' ' && x + advance > max_width + 0.01f) {
                if (last_space != SIZE_MAX && last_space > begin) {
                    line_breaks_.push_back(static_cast<int>(begin));
                    line_breaks_.push_back(static_cast<int>(last_space));
                    line_widths_.push_back(width_at_space);
                    begin = last_space + 1;
                } else {
                    line_breaks_.push_back(static_cast<int>(begin));
                    line_breaks_.push_back(static_cast<int>(k));
                    line_widths_.push_back(x);
                    begin = k;
                }
                // Re-measure what moved to the new line.
                x = 0;
                // With advances of 1 and a width of 4, "aa bb" overflows at the last b: the first
                // line is "aa" with width 2, and x restarts at 1 for the b already passed. After a
                // break inside a word there is nothing to add.
                for (std::size_t m = begin; m < k; ++m) {
                    x += Glyph(static_cast<FontStyle>(runs_[m].style), px, runs_[m].cp).advance *
                         inv_scale;
                }
                last_space = SIZE_MAX;
            }
            x += advance;
        }
    }

    // 3. Vertical placement and truncation.
    const float line_height =
        LineHeight(settings.fontStyle, px) * inv_scale * std::max(settings.lineSpacing, 0.0f);
    const float ascender = Ascender(settings.fontStyle, px) * inv_scale;
    const int line_count = static_cast<int>(line_widths_.size());
    for (float w : line_widths_)
        out.contentWidth = std::max(out.contentWidth, w);
    // Counts every line, including those truncation drops next, because the best-fit search
    // compares this height with the rectangle.
    out.contentHeight = line_count * line_height;
    int shown = line_count;
    // The check on line_height avoids dividing by zero when the line spacing is 0. A height of 50
    // with lines of 19 shows 2; a line that would be cut is dropped whole.
    if (settings.verticalOverflow == VerticalWrapMode::Truncate && line_height > 0) {
        shown =
            std::min(line_count, static_cast<int>(std::floor((rect.height + 0.01f) / line_height)));
        shown = std::max(shown, 0);
    }
    out.fits = shown == line_count && out.contentHeight <= rect.height + 0.01f;
    const float block = shown * line_height;
    // Reads the alignment as a 3 by 3 grid stored row by row: 5 gives column 2 and row 1, which is
    // middle right.
    const int column = static_cast<int>(settings.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(settings.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    const float top = rect.y + rect.height;
    // Local y grows upwards, so the block hangs down from block_top. For a rectangle from 0 to 100
    // and a block of 38, the top is 100, 69 or 38 for upper, middle and lower.
    float block_top = top;
    if (row == 1)
        block_top = rect.y + rect.height * 0.5f + block * 0.5f;
    else if (row == 2)
        block_top = rect.y + block;

    // 4. Glyph quads.
    for (int l = 0; l < shown; ++l) {
        const int begin = line_breaks_[2 * l];
        const int end = line_breaks_[2 * l + 1];
        const float width = line_widths_[l];
        float x = rect.x;
        if (column == 1)
            x = rect.x + (rect.width - width) * 0.5f;
        else if (column == 2)
            x = rect.x + rect.width - width;
        TextLine line;
        line.first_glyph = static_cast<int>(out.glyphs.size());
        line.x = x;
        line.width = width;
        // With a block top of 69, lines of 19 and an ascender of 15, the first baselines are at 54
        // and 35.
        line.baseline = block_top - l * line_height - ascender;
        // An empty last line begins past the final run, so its offset is the end of the plain
        // text.
        line.first_char = begin < static_cast<int>(runs_.size())
                              ? runs_[begin].byte
                              : static_cast<int>(out.plain.size());
        const int end_byte = end < static_cast<int>(runs_.size())
                                 ? runs_[end].byte
                                 : static_cast<int>(out.plain.size());
        // The newline or space the line broke at is not counted, as end points at it.
        line.char_count = end_byte - line.first_char;
        // Zero means no left neighbour, so kerning does not reach across a line break.
        char32_t previous = 0;
        for (int k = begin; k < end; ++k) {
            const Run& r = runs_[k];
            const FontStyle style = static_cast<FontStyle>(r.style);
            if (previous)
                x += Kerning(style, px, previous, r.cp) * inv_scale;
            previous = r.cp;
            const GlyphInfo& g = Glyph(style, px, r.cp);
            // Blank glyphs move the pen without adding a quad, so a line's glyph_count can be
            // smaller than its character count.
            if (g.size.x > 0) {
                LaidOutGlyph q;
                q.min = Vec2(x + g.offset.x * inv_scale, line.baseline + g.offset.y * inv_scale);
                q.max = q.min + g.size * inv_scale;
                q.uv = g.uv;
                q.color = r.color;
                q.tagged = r.tagged;
                out.glyphs.push_back(q);
            }
            x += g.advance * inv_scale;
        }
        line.glyph_count = static_cast<int>(out.glyphs.size()) - line.first_glyph;
        out.lines.push_back(line);
    }
}

// Measures at the nominal font size and scale 1 with wrapping and best fit off. Newlines still
// break, so the result is the widest line. The result goes into scratch_, which leaves the
// caller's own layout untouched.
float TextEngine::PreferredWidth(std::string_view text, const TextSettings& settings) {
    TextSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    LayoutAtSize(text, s, settings.fontSize, Color::White, Rect{0, 0, 1e6f, 1e6f}, 1.0f, scratch_);
    return scratch_.contentWidth;
}

float TextEngine::PreferredHeight(std::string_view text, const TextSettings& settings,
                                  float width) {
    // The wrap mode is kept, so width matters just when wrapping is on. Truncation is turned off
    // and the rectangle made very tall, although the content height would count dropped lines
    // anyway.
    TextSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.bestFit = false;
    LayoutAtSize(text, s, settings.fontSize, Color::White, Rect{0, 0, width, 1e6f}, 1.0f, scratch_);
    return scratch_.contentHeight;
}

}  // namespace engine
