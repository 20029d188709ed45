/*
 * Keeps text and its settings, and turns them into glyph quads through the shared TextEngine.
 * Setters ignore unchanged values and otherwise call MarkDirty(); the costly work waits until a
 * size or a mesh is asked for. EnsureLayout() keeps one cached layout, used by both Layout() and
 * PopulateMesh(), and redoes it when the text, rectangle, pixel scale or atlas generation has
 * changed. Preferred sizes are cached apart from it, because layout groups need them before the
 * final rectangle is known. Text and TextLabel differ here in the property names they register
 * over the same settings.
 */
#include "platform/ui/text.h"

#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// Each anchor is registered under two names, so data files may use either; a new anchor needs an
// entry in both groups.
void Reflect(TypeBuilder<TextAnchor>& t) {
    t.Name("TextAnchor").Namespace("engine");
    t.Value("UpperLeft", TextAnchor::UpperLeft).Value("UpperCenter", TextAnchor::UpperCenter);
    t.Value("UpperRight", TextAnchor::UpperRight).Value("MiddleLeft", TextAnchor::MiddleLeft);
    t.Value("MiddleCenter", TextAnchor::MiddleCenter);
    t.Value("MiddleRight", TextAnchor::MiddleRight).Value("LowerLeft", TextAnchor::LowerLeft);
    t.Value("LowerCenter", TextAnchor::LowerCenter).Value("LowerRight", TextAnchor::LowerRight);
    // The text package's names for the same places.
    t.Value("TopLeft", TextAnchor::UpperLeft).Value("Top", TextAnchor::UpperCenter);
    t.Value("TopRight", TextAnchor::UpperRight).Value("Left", TextAnchor::MiddleLeft);
    t.Value("Center", TextAnchor::MiddleCenter).Value("Right", TextAnchor::MiddleRight);
    t.Value("BottomLeft", TextAnchor::LowerLeft).Value("Bottom", TextAnchor::LowerCenter);
    t.Value("BottomRight", TextAnchor::LowerRight);
}

void Reflect(TypeBuilder<FontStyle>& t) {
    t.Name("FontStyle").Namespace("engine");
    t.Value("Normal", FontStyle::Normal).Value("Bold", FontStyle::Bold);
}

void Reflect(TypeBuilder<HorizontalWrapMode>& t) {
    t.Name("HorizontalWrapMode").Namespace("engine");
    t.Value("Wrap", HorizontalWrapMode::Wrap).Value("Overflow", HorizontalWrapMode::Overflow);
}

void Reflect(TypeBuilder<VerticalWrapMode>& t) {
    t.Name("VerticalWrapMode").Namespace("engine");
    t.Value("Truncate", VerticalWrapMode::Truncate).Value("Overflow", VerticalWrapMode::Overflow);
}

// Text starts out ignoring pointer hits, so a label over a button does not take the button's
// clicks.
TextGraphic::TextGraphic() {
    SetRaycastTarget(false);
}

// Only the text and settings are copied. The cached layout and measured sizes are left out, so the
// copy works out its own. The raycast setting comes from the other object through Graphic, not
// from the default constructor.
TextGraphic::TextGraphic(const TextGraphic& other)
    : Graphic(other), settings_(other.settings_), text_(other.text_) {}

void TextGraphic::Reflect(TypeBuilder<TextGraphic>& t) {
    t.Name("TextGraphic").Namespace("engine").Base<Graphic>();
    t.Property(
        "text", [](const TextGraphic& g) { return g.text_; },
        [](TextGraphic& g, const std::string& s) { g.SetText(s); });
    t.Property("fontSize", &TextGraphic::fontSize, &TextGraphic::SetFontSize);
    t.Property("fontStyle", &TextGraphic::fontStyle, &TextGraphic::SetFontStyle);
    t.Property("alignment", &TextGraphic::alignment, &TextGraphic::SetAlignment);
    t.Property("lineSpacing", &TextGraphic::lineSpacing, &TextGraphic::SetLineSpacing);
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Name("Text").Namespace("engine").Base<TextGraphic>();
    t.Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow);
    t.Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow);
    t.Property("resizeTextForBestFit", &Text::bestFit, &Text::SetBestFit);
    t.Property("resizeTextMinSize", &Text::minSize, &Text::SetMinSize);
    t.Property("resizeTextMaxSize", &Text::maxSize, &Text::SetMaxSize);
    t.Property("supportRichText", &Text::richText, &Text::SetRichText);
}

void TextLabel::Reflect(TypeBuilder<TextLabel>& t) {
    t.Name("TextLabel").Namespace("engine").Base<TextGraphic>();
    // This type stores wrapping as a bool, mapped to the same setting that Text registers as an
    // enum under horizontalOverflow.
    t.Property(
        "enableWordWrapping",
        [](const TextLabel& l) { return l.horizontalOverflow() == HorizontalWrapMode::Wrap; },
        [](TextLabel& l, bool wrap) {
            l.SetHorizontalOverflow(wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow);
        });
    t.Property("overflowMode", &TextLabel::verticalOverflow, &TextLabel::SetVerticalOverflow);
    t.Property("enableAutoSizing", &TextLabel::bestFit, &TextLabel::SetBestFit);
    t.Property("fontSizeMin", &TextLabel::minSize, &TextLabel::SetMinSize);
    t.Property("fontSizeMax", &TextLabel::maxSize, &TextLabel::SetMaxSize);
    t.Property("richText", &TextLabel::richText, &TextLabel::SetRichText);
}

// Setting the same text again costs one comparison and keeps the caches, so callers may set it
// every frame.
void TextGraphic::SetText(std::string_view text) {
    if (text == text_)
        return;
    text_.assign(text.data(), text.size());
    MarkDirty();
}

// Defines one setter per TextSettings field, with the parameter type taken from the field. The
// equality test matters as in SetText(): without it, writing an unchanged value would force a new
// layout.
#define DRIFT_TEXT_SETTER(Name, field)                        \
    void TextGraphic::Name(decltype(TextSettings::field) v) { \
        if (settings_.field == v)                             \
            return;                                           \
        settings_.field = v;                                  \
        MarkDirty();                                          \
    }
DRIFT_TEXT_SETTER(SetFontSize, fontSize)
DRIFT_TEXT_SETTER(SetFontStyle, fontStyle)
DRIFT_TEXT_SETTER(SetAlignment, alignment)
DRIFT_TEXT_SETTER(SetHorizontalOverflow, horizontalOverflow)
DRIFT_TEXT_SETTER(SetVerticalOverflow, verticalOverflow)
DRIFT_TEXT_SETTER(SetBestFit, bestFit)
DRIFT_TEXT_SETTER(SetMinSize, minSize)
DRIFT_TEXT_SETTER(SetMaxSize, maxSize)
DRIFT_TEXT_SETTER(SetLineSpacing, lineSpacing)
DRIFT_TEXT_SETTER(SetRichText, richText)
#undef DRIFT_TEXT_SETTER

float TextGraphic::preferredWidth() const {
    // Layout groups ask every frame; the answer only changes with the text or its settings.
    if (preferred_width_ < 0)
        preferred_width_ = TextEngine::Get().PreferredWidth(text_, settings_);
    // A negative value means not measured yet, so an empty text measured as 0 still counts as
    // cached.
    return preferred_width_;
}

float TextGraphic::preferredHeight() const {
    const RectTransform* rt = rectTransform();
    // Without a rectangle the width is so large that wrapping in effect never happens. Reading
    // rect() walks up the parents, so this part is paid even when the cached height is used.
    const float width = rt ? rt->rect().width : 1e6f;
    // Wrapped text grows taller as it gets narrower, so the height is valid only for the width it
    // was measured at: going from 200 to 120 units measures again.
    if (preferred_height_ < 0 || preferred_height_width_ != width) {
        preferred_height_ = TextEngine::Get().PreferredHeight(text_, settings_, width);
        preferred_height_width_ = width;
    }
    return preferred_height_;
}

void TextGraphic::EnsureLayout(const Rect& rect, float pixel_scale) {
    TextEngine& engine = TextEngine::Get();
    const bool same_rect = rect.x == layout_rect_.x && rect.y == layout_rect_.y &&
                           rect.width == layout_rect_.width && rect.height == layout_rect_.height;
    // All four conditions must hold. The atlas generation is among them because glyphs cached from
    // an earlier atlas would point at the wrong places in the new one, even with the text
    // unchanged.
    if (!dirty_ && same_rect && pixel_scale == layout_scale_ &&
        layout_generation_ == engine.AtlasGeneration()) {
        return;
    }
    // Laid out in white: the graphic's colour multiplies at drawing time, so a colour tween
    // does not lay the text out again.
    const std::uint32_t generation = engine.AtlasGeneration();
    engine.Layout(text_, settings_, Color::White, rect, pixel_scale, layout_);
    // The atlas started again part-way: the glyphs placed before that point moved.
    if (engine.AtlasGeneration() != generation)
        engine.Layout(text_, settings_, Color::White, rect, pixel_scale, layout_);
    layout_rect_ = rect;
    layout_scale_ = pixel_scale;
    // Read again after the layout, not taken from the value saved before it. If the atlas went
    // from generation 3 to 4 on the way, storing 3 would make the next call lay out everything
    // again for nothing.
    layout_generation_ = engine.AtlasGeneration();
    dirty_ = false;
}

// The result refers to the cached layout, so a later call with another scale or rectangle
// overwrites what the caller holds. Without a RectTransform the text is laid out in an empty
// rectangle.
const LaidOutText& TextGraphic::Layout(float pixel_scale) {
    const RectTransform* rt = rectTransform();
    const Rect rect = rt ? rt->rect() : Rect{};
    EnsureLayout(rect, pixel_scale);
    return layout_;
}

// The same atlas serves the built-in sprites, which lets text and those images share a batch.
Texture* TextGraphic::mainTexture() const {
    return TextEngine::Get().Atlas().get();
}

void TextGraphic::PopulateMesh(UiMesh& mesh, const Rect& rect, Color colour, float pixel_scale) {
    EnsureLayout(rect, pixel_scale);
    for (const LaidOutGlyph& g : layout_.glyphs) {
        // Glyphs coloured by a tag keep their own colour and take only the graphic's alpha, so
        // they still fade with it. With a graphic colour of (0, 0, 1, 0.5), an opaque red tagged
        // glyph becomes (1, 0, 0, 0.5), while a white untagged one becomes (0, 0, 1, 0.5).
        const Color c = g.tagged ? Color{g.color.r, g.color.g, g.color.b, g.color.a * colour.a}
                                 : g.color * colour;
        mesh.AddQuad(g.min, g.max, Vec2(g.uv.x, g.uv.y), Vec2(g.uv.z, g.uv.w), c);
    }
}

}  // namespace engine
