#pragma once

// Text components. Text is the toolkit's label and TextLabel the text package's; both lay out
// through the shared TextEngine with the same settings (TextSettings) and differ only in the
// names data files use for them:
//
//   Text:      text, color, fontSize, fontStyle, alignment, horizontalOverflow,
//              verticalOverflow, resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize,
//              lineSpacing, supportRichText, raycastTarget
//   TextLabel: text, color, fontSize, fontStyle, alignment, enableWordWrapping (wrap or not),
//              overflowMode ("Overflow" / "Truncate"), enableAutoSizing, fontSizeMin,
//              fontSizeMax, lineSpacing, richText, raycastTarget
//
// Layout is cached and redone only when the text, a setting, the rectangle, the canvas scale
// or the glyph atlas changed. Text components are not hit by the pointer unless raycastTarget
// is set (they default to false, so a label on a button does not take the button's clicks).

#include <string>
#include <string_view>

#include "platform/ui/graphic.h"
#include "platform/ui/text_engine.h"
#include "platform/ui/text_settings.h"

namespace engine {

class TextGraphic : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string_view text);

    float fontSize() const { return settings_.fontSize; }
    void SetFontSize(float size);
    FontStyle fontStyle() const { return settings_.fontStyle; }
    void SetFontStyle(FontStyle style);
    TextAnchor alignment() const { return settings_.alignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return settings_.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return settings_.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool bestFit() const { return settings_.bestFit; }
    void SetBestFit(bool v);
    float minSize() const { return settings_.minSize; }
    void SetMinSize(float v);
    float maxSize() const { return settings_.maxSize; }
    void SetMaxSize(float v);
    float lineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float v);
    bool richText() const { return settings_.richText; }
    void SetRichText(bool v);
    const TextSettings& settings() const { return settings_; }

    // For layouts: the unwrapped width and the height wrapped at the current width.
    float preferredWidth() const;
    float preferredHeight() const;

    // The layout for the current rectangle (laid out now if stale), in local units.
    const LaidOutText& Layout(float pixel_scale = 1.0f);

    Texture* mainTexture() const override;
    bool SnapQuadsToPixels() const override { return true; }
    void PopulateMesh(UiMesh& mesh, const Rect& rect, Color colour, float pixel_scale) override;

    static void Reflect(TypeBuilder<TextGraphic>& t);

protected:
    TextGraphic();
    TextGraphic(const TextGraphic& other);
    void MarkDirty() {
        dirty_ = true;
        preferred_width_ = -1;
        preferred_height_ = -1;
    }
    TextSettings settings_;

private:
    void EnsureLayout(const Rect& rect, float pixel_scale);

    std::string text_;
    LaidOutText layout_;
    Rect layout_rect_{};
    float layout_scale_ = 0;
    std::uint32_t layout_generation_ = ~0u;
    bool dirty_ = true;
    mutable float preferred_width_ = -1;
    mutable float preferred_height_ = -1;
    mutable float preferred_height_width_ = 0;
};

class Text : public TextGraphic {
public:
    Text() = default;
    Text(const Text&) = default;
    static void Reflect(TypeBuilder<Text>& t);
};

class TextLabel : public TextGraphic {
public:
    TextLabel() = default;
    TextLabel(const TextLabel&) = default;
    static void Reflect(TypeBuilder<TextLabel>& t);
};

}  // namespace engine
