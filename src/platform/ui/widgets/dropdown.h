#pragma once

// Drop-downs: a caption showing the chosen option and, on a click or submit, a list of every
// option to choose from. Choosing an item sets value (raising onValueChanged(int) when it
// changes) and closes the list; a click anywhere outside the list closes it without a choice.
//
// Two kinds share the behaviour: Dropdown (the toolkit's, with Text labels) and TextDropdown
// (the text package's, with TextLabel labels). Each has:
//   options       text and optional sprite per option
//   value         index of the chosen option
//   captionText / captionImage   show the chosen option
//   template      an inactive object laid out as the open list; it holds a Toggle (the item)
//                 with itemText / itemImage inside it. Opening copies the template under the
//                 root canvas, on top of everything, and makes one copy of the item per option
//                 stacked downwards (the item's own height apart); the content grows to fit.
//                 A list that would leave the screen at the bottom opens above instead.
// Without a template the list is built plainly: a slate panel of rows with white labels.
//
// value is kept inside 0 .. options - 1 (0 with no options, when the caption shows nothing).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/serialize/asset_ref.h"
#include "platform/serialize/authored_event.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets/selectable.h"

namespace engine {

class Toggle;

struct DropdownOption {
    std::string text;
    AssetRef<Sprite> image;

    DropdownOption() = default;
    explicit DropdownOption(std::string t) : text(std::move(t)) {}
    DropdownOption(std::string t, std::shared_ptr<Sprite> sprite);

    static void Reflect(TypeBuilder<DropdownOption>& t);
};

class DropdownBase : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    DropdownBase(const DropdownBase& other);

    const std::vector<DropdownOption>& options() const { return options_; }
    void SetOptions(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<DropdownOption>& options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    // Shows the chosen option on the caption (after options change behind the drop-down's back).
    void RefreshShownValue();

    Image* captionImage() const { return caption_image_.Get(); }
    void SetCaptionImage(Image* image) { caption_image_ = image; }
    Image* itemImage() const { return item_image_.Get(); }
    void SetItemImage(Image* image) { item_image_ = image; }
    RectTransform* templateRect() const { return template_.Get(); }
    // The template is hidden: only its copies show.
    void SetTemplate(RectTransform* rect);

    // The label components of this kind (Text or TextLabel).
    virtual TextGraphic* CaptionLabel() const = 0;
    virtual TextGraphic* ItemLabel() const = 0;

    AuthoredEvent<int> onValueChanged;

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The open list's root object (null when closed).
    GameObject* ListObject() const { return list_.Get(); }
    // The toggles of the open list, one per option in order (empty when closed).
    const std::vector<Handle<Toggle>>& ListItems() const { return items_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& event) override;
    void OnSubmit(BaseEventData& event) override;

    static void Reflect(TypeBuilder<DropdownBase>& t);

protected:
    DropdownBase() = default;
    // A plain label of this kind for the built-in list.
    virtual TextGraphic& AddLabel(GameObject& object) const = 0;

private:
    friend class DropdownBlocker;
    void Set(int v, bool notify);
    int Clamped(int v) const;
    void OnItemChosen(int index);
    Transform* RootCanvasTransform() const;
    GameObject* BuildFromTemplate(Transform& canvas);
    GameObject* BuildPlainList(Transform& canvas);
    void PlaceOver(RectTransform& list, const Rect& screen_rect, Vec2 pivot) const;
    // A list that would leave the screen at the bottom goes above the drop-down instead.
    Rect KeepOnScreen(const Rect& list_screen) const;
    GameObject& CreateBlocker(Transform& canvas);
    void ListenToItem(Toggle& toggle, int index);

    std::vector<DropdownOption> options_;
    int value_ = 0;
    Handle<Image> caption_image_;
    Handle<Image> item_image_;
    Handle<RectTransform> template_;

    Handle<GameObject> list_;
    Handle<GameObject> blocker_;
    std::vector<Handle<Toggle>> items_;
};

// The toolkit's drop-down: Text caption and item labels.
class Dropdown : public DropdownBase {
public:
    Dropdown() = default;
    Dropdown(const Dropdown&) = default;

    Text* captionText() const { return caption_text_.Get(); }
    void SetCaptionText(Text* text) { caption_text_ = text; }
    Text* itemText() const { return item_text_.Get(); }
    void SetItemText(Text* text) { item_text_ = text; }

    TextGraphic* CaptionLabel() const override { return caption_text_.Get(); }
    TextGraphic* ItemLabel() const override { return item_text_.Get(); }

    static void Reflect(TypeBuilder<Dropdown>& t);

protected:
    TextGraphic& AddLabel(GameObject& object) const override;

private:
    Handle<Text> caption_text_;
    Handle<Text> item_text_;
};

// The text package's drop-down: TextLabel caption and item labels.
class TextDropdown : public DropdownBase {
public:
    TextDropdown() = default;
    TextDropdown(const TextDropdown&) = default;

    TextLabel* captionText() const { return caption_text_.Get(); }
    void SetCaptionText(TextLabel* text) { caption_text_ = text; }
    TextLabel* itemText() const { return item_text_.Get(); }
    void SetItemText(TextLabel* text) { item_text_ = text; }

    TextGraphic* CaptionLabel() const override { return caption_text_.Get(); }
    TextGraphic* ItemLabel() const override { return item_text_.Get(); }

    static void Reflect(TypeBuilder<TextDropdown>& t);

protected:
    TextGraphic& AddLabel(GameObject& object) const override;

private:
    Handle<TextLabel> caption_text_;
    Handle<TextLabel> item_text_;
};

// The full-screen catcher behind an open list: a click on it closes the list.
class DropdownBlocker : public Component, public PointerClickHandler, public PointerDownHandler {
public:
    Handle<DropdownBase> owner;

    void OnPointerDown(PointerEventData& event) override;
    void OnPointerClick(PointerEventData& event) override;

    static void Reflect(TypeBuilder<DropdownBlocker>& t);
};

}  // namespace engine
