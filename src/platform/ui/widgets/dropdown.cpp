/*
 * Keeps a chosen index into a list of options, mirrors it on a caption, and builds a temporary
 * list of toggles to pick from. Show puts a full-canvas blocker under the root canvas and the list
 * above it, either copied from the template or built from scratch. Each row's toggle reports its
 * index to OnItemChosen, which sets the value and then closes the list. Hide destroys both objects
 * and is also the way out for a click on the blocker and for disabling. Handles to the list,
 * blocker and toggles are the only record of the open state.
 */
#include "platform/ui/widgets/dropdown.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets/toggle.h"

namespace engine {

namespace {

// The built-in list: slate panel, inner margin, row tints.
constexpr Color kPanelColour{0x1E / 255.0f, 0x24 / 255.0f, 0x30 / 255.0f, 0.8f};
// Invisible at rest, yet the row keeps its Image because the toggle uses it as target graphic.
constexpr Color kRowColour{1, 1, 1, 0.0f};
constexpr Color kChosenRowColour{1, 1, 1, 0.18f};
// Margin and inset are in canvas units; BuildPlainList multiplies the margin by the screen scale
// where it needs pixels.
constexpr float kListMargin = 6.0f;
constexpr float kLabelInset = 16.0f;

// Sibling indices leading from root down to target; false when target is not inside root.
bool ChildPath(const GameObject& root, const GameObject& target, std::vector<int>& out) {
    // Indices are gathered from target upwards and then reversed: child 0 of root's child 2 is
    // pushed as 0, 2 and returned as 2, 0. When target is root itself the path is empty and the
    // result true. After a false result the contents of out mean nothing.
    out.clear();
    for (const Transform* t = &target.transform(); t; t = t->Parent()) {
        if (&t->gameObject() == &root) {
            std::reverse(out.begin(), out.end());
            return true;
        }
        out.push_back(t->GetSiblingIndex());
    }
    return false;
}

// Replays a path from ChildPath on a copy, which has the same child order as its source. An empty
// path gives root itself.
GameObject* FollowPath(GameObject& root, const std::vector<int>& path) {
    Transform* t = &root.transform();
    for (int index : path) {
        t = t->GetChild(index);
        if (!t)
            return nullptr;
    }
    return &t->gameObject();
}

RectTransform& AddStretchedRect(GameObject& object) {
    auto* rect = object.GetComponent<RectTransform>();
    if (!rect)
        rect = &object.AddComponent<RectTransform>();
    rect->SetAnchorMin(Vec2(0.0f, 0.0f));
    rect->SetAnchorMax(Vec2(1.0f, 1.0f));
    rect->SetAnchoredPosition(Vec2(0.0f, 0.0f));
    rect->SetSizeDelta(Vec2(0.0f, 0.0f));
    return *rect;
}

}  // namespace

DropdownOption::DropdownOption(std::string t, std::shared_ptr<Sprite> sprite)
    : text(std::move(t)), image(std::move(sprite)) {}

// The list, blocker and item handles are left out, so a copy starts closed and never destroys the
// list of the original.
DropdownBase::DropdownBase(const DropdownBase& other)
    : Selectable(other),
      PointerClickHandler(),
      SubmitHandler(),
      onValueChanged(other.onValueChanged),
      options_(other.options_),
      value_(other.value_),
      caption_image_(other.caption_image_),
      item_image_(other.item_image_),
      template_(other.template_) {}

// With three options, -1 gives 0 and 7 gives 2.
int DropdownBase::Clamped(int v) const {
    if (options_.empty() || v < 0)
        return 0;
    const int last = static_cast<int>(options_.size()) - 1;
    return v > last ? last : v;
}

void DropdownBase::Set(int v, bool notify) {
    if (options_.empty())
        return;
    const int clamped = Clamped(v);
    // Compared after clamping: with three options and value 2, setting 9 changes nothing and
    // raises no event.
    if (clamped == value_)
        return;
    // Value and caption are updated before the event, so listeners already see the new choice.
    value_ = clamped;
    RefreshShownValue();
    if (notify)
        onValueChanged.Invoke(value_);
}

void DropdownBase::RefreshShownValue() {
    // With no options the index 0 is out of range too, which gives an empty caption and a disabled
    // image.
    const bool valid = value_ >= 0 && value_ < static_cast<int>(options_.size());
    const DropdownOption* option = valid ? &options_[static_cast<std::size_t>(value_)] : nullptr;
    if (TextGraphic* caption = CaptionLabel())
        caption->SetText(option ? std::string_view(option->text) : std::string_view());
    if (Image* image = caption_image_.Get()) {
        image->SetSpriteRef(option ? option->image : AssetRef<Sprite>());
        image->SetEnabled(option && option->image);
    }
}

void DropdownBase::SetTemplate(RectTransform* rect) {
    template_ = rect;
    if (rect)
        rect->gameObject().SetActive(false);
}

void DropdownBase::SetOptions(std::vector<DropdownOption> options) {
    options_ = std::move(options);
    // A shorter list can move the value, but this raises no event: value 4 with three new options
    // silently becomes 2.
    value_ = Clamped(value_);
    RefreshShownValue();
}

void DropdownBase::AddOptions(const std::vector<DropdownOption>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    value_ = Clamped(value_);
    RefreshShownValue();
}

void DropdownBase::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& text : texts)
        options_.emplace_back(text);
    value_ = Clamped(value_);
    RefreshShownValue();
}

void DropdownBase::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void DropdownBase::Awake() {
    Selectable::Awake();
    // A stored index past the options would show (and report) an option that is not there.
    value_ = Clamped(value_);
    if (RectTransform* tmpl = template_.Get())
        tmpl->gameObject().SetActive(false);
    RefreshShownValue();
}

void DropdownBase::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void DropdownBase::OnDisable() {
    // The list hangs under the root canvas and not under this object, so it would stay on screen
    // if it were not closed here.
    Hide();
    Selectable::OnDisable();
}

void DropdownBase::OnPointerClick(PointerEventData& event) {
    if (event.button == 0)
        Show();
}

void DropdownBase::OnSubmit(BaseEventData& /*event*/) {
    Show();
}

Transform* DropdownBase::RootCanvasTransform() const {
    Transform* found = nullptr;
    // The walk goes on to the top without stopping at the first match, so the outermost of nested
    // canvases wins.
    for (Transform* t = &transform(); t; t = t->Parent()) {
        if (t->gameObject().GetComponent<Canvas>())
            found = t;
    }
    return found;
}

void DropdownBase::Show() {
    if (IsExpanded() || !IsActiveAndEnabled() || !IsInteractable())
        return;
    Transform* canvas = RootCanvasTransform();
    if (!canvas) {
        Log::Error("Dropdown '{0}' is not under a canvas: its list cannot open",
                   gameObject().name());
        return;
    }
    items_.clear();
    // Made before the list: both become the last sibling in turn, so the list ends up above the
    // blocker and its rows get the clicks.
    GameObject& blocker = CreateBlocker(*canvas);
    GameObject* list = template_ ? BuildFromTemplate(*canvas) : BuildPlainList(*canvas);
    if (!list) {
        // Left in place, the blocker would cover the canvas with no open list to close.
        Engine::Current().Destroy(blocker);
        items_.clear();
        return;
    }
    blocker_ = &blocker;
    list_ = list;
    // Both builders return the list inactive, so it appears only once it is complete and the
    // handles are set.
    list->SetActive(true);
}

void DropdownBase::Hide() {
    // Each handle is checked by itself, so calling this on a closed drop-down, or after one of the
    // objects has gone, does no harm.
    if (GameObject* list = list_.Get())
        Engine::Current().Destroy(*list);
    if (GameObject* blocker = blocker_.Get())
        Engine::Current().Destroy(*blocker);
    list_ = nullptr;
    blocker_ = nullptr;
    items_.clear();
}

void DropdownBase::OnItemChosen(int index) {
    // Choosing the current option raises no event, but the list still closes.
    Set(index, true);
    Hide();
}

void DropdownBase::ListenToItem(Toggle& toggle, int index) {
    // The new toggle state is ignored: a click on the row that is already on turns it off and
    // still counts as choosing it. The handle lets the toggle outlive the drop-down.
    toggle.onValueChanged.AddListener([self = Handle<DropdownBase>(this), index](bool) {
        if (DropdownBase* dropdown = self.Get())
            dropdown->OnItemChosen(index);
    });
    // Rows are added in option order, so the position in items_ equals the option index.
    items_.emplace_back(&toggle);
}

GameObject& DropdownBase::CreateBlocker(Transform& canvas) {
    GameObject& blocker = GameObject::Create("Blocker", canvas.gameObject().scene());
    blocker.transform().SetParent(&canvas, false);
    blocker.transform().SetAsLastSibling();
    AddStretchedRect(blocker);
    // The clear image shows nothing but gives the blocker a graphic, which the hit test needs to
    // find it.
    Image& image = blocker.AddComponent<Image>();
    image.SetColor(Color::Clear);
    blocker.AddComponent<DropdownBlocker>().owner = this;
    return blocker;
}

// Places the list so that it covers a rectangle given in screen pixels. Size is divided by the
// canvas scale: 400 pixels at scale 2 become 200 units.
void DropdownBase::PlaceOver(RectTransform& list, const Rect& screen, Vec2 pivot) const {
    auto* canvas_rect = list.ParentRectTransform();
    const Vec2 scale = canvas_rect ? canvas_rect->ScreenSpace().scale : Vec2(1.0f);
    list.SetAnchorMin(Vec2(0.0f, 0.0f));
    list.SetAnchorMax(Vec2(0.0f, 0.0f));
    list.SetPivot(pivot);
    list.SetSizeDelta(Vec2(screen.width / scale.x, screen.height / scale.y));
    const Vec2 pivot_screen(screen.x + screen.width * pivot.x, screen.y + screen.height * pivot.y);
    if (canvas_rect) {
        const Rect r = canvas_rect->rect();
        // The anchors sit at the parent's lower left corner, while ScreenToLocal measures from its
        // pivot. For a canvas 960 units wide with a centred pivot, a local x of -330 minus the
        // rectangle's x of -480 gives 150 from the left edge.
        list.SetAnchoredPosition(canvas_rect->ScreenToLocal(pivot_screen) - Vec2(r.x, r.y));
    } else {
        list.SetAnchoredPosition(pivot_screen);
    }
}

Rect DropdownBase::KeepOnScreen(const Rect& list) const {
    auto* own_rect = gameObject().GetComponent<RectTransform>();
    // Screen y grows upwards, so a negative y means the list runs off the bottom.
    if (!own_rect || list.y >= 0)
        return list;
    const Rect own = own_rect->WorldRect();
    const float above = own.y + own.height;
    // A list 200 high under a drop-down at y 50, 40 high, would start at -150; it moves to y 90 if
    // the screen is at least 290 high. Otherwise it stays below.
    if (above + list.height > Canvas::ScreenSize().y)
        return list;
    return Rect{list.x, above, list.width, list.height};
}

GameObject* DropdownBase::BuildFromTemplate(Transform& canvas) {
    RectTransform& tmpl = *template_.Get();
    GameObject& source = tmpl.gameObject();
    Toggle* source_item = source.GetComponentInChildren<Toggle>(true);
    if (!source_item) {
        Log::Error("The template of dropdown '{0}' has no item: it needs a Toggle inside",
                   gameObject().name());
        return nullptr;
    }
    // Paths are recorded because the label and image handles point into the template, while the
    // rows need the matching objects in their own copies.
    std::vector<int> item_path;
    std::vector<int> label_path;
    std::vector<int> image_path;
    ChildPath(source, source_item->gameObject(), item_path);
    TextGraphic* label = ItemLabel();
    const bool has_label =
        label && ChildPath(source_item->gameObject(), label->gameObject(), label_path);
    Image* item_image = item_image_.Get();
    const bool has_image =
        item_image && ChildPath(source_item->gameObject(), item_image->gameObject(), image_path);

    // The copy gets a different parent, where the template's anchors would give another place. The
    // screen rectangle carries size and position across.
    const Rect screen = tmpl.WorldRect();
    GameObject& list = Engine::Current().Instantiate(source, &canvas);
    list.SetName("Dropdown List");
    list.SetActive(false);
    list.transform().SetAsLastSibling();
    auto* list_rect = list.GetComponent<RectTransform>();
    if (list_rect)
        PlaceOver(*list_rect, screen, tmpl.pivot());

    GameObject* item = FollowPath(list, item_path);
    auto* item_rect = item ? item->GetComponent<RectTransform>() : nullptr;
    if (!item || !item_rect) {
        Engine::Current().Destroy(list);
        return nullptr;
    }
    Transform* content = item->transform().Parent();
    // Measured once from the copied item, which then serves as the pattern for the rows and keeps
    // its own place.
    const float item_height = item_rect->rect().height;
    const Vec2 first_position = item_rect->anchoredPosition();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        GameObject& row = Engine::Current().Instantiate(*item, content);
        row.SetName("Item " + std::to_string(i) + ": " + options_[i].text);
        row.SetActive(true);
        if (auto* rect = row.GetComponent<RectTransform>()) {
            // Rows step down by the item height: a first y of -5 and a height of 30 give -5, -35,
            // -65.
            rect->SetAnchoredPosition(first_position -
                                      Vec2(0.0f, item_height * static_cast<float>(i)));
        }
        if (has_label) {
            if (GameObject* o = FollowPath(row, label_path)) {
                if (auto* text = o->GetComponent<TextGraphic>())
                    text->SetText(options_[i].text);
            }
        }
        if (has_image) {
            if (GameObject* o = FollowPath(row, image_path)) {
                if (auto* image = o->GetComponent<Image>()) {
                    image->SetSpriteRef(options_[i].image);
                    // An option without a sprite switches the image off, so the row does not show
                    // an empty one.
                    image->SetEnabled(static_cast<bool>(options_[i].image));
                }
            }
        }
        auto* toggle = row.GetComponent<Toggle>();
        // Set without notifying and before the listener is added, so building the list never
        // counts as a choice.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
        ListenToItem(*toggle, static_cast<int>(i));
    }
    // The pattern is hidden only after the last row is copied from it; it stays in the list as an
    // inactive child.
    item->SetActive(false);

    // The content grows to hold every item; a list taller than its content shrinks to it.
    if (auto* content_rect =
            content ? content->gameObject().GetComponent<RectTransform>() : nullptr) {
        // What the content has beyond one item is kept as padding: content 40 high with an item of
        // 30 leaves 10, so five options need 160.
        const float extra = content_rect->rect().height - item_height;
        const float needed = extra + item_height * static_cast<float>(options_.size());
        content_rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, needed);
        RectTransform* viewport = content_rect->ParentRectTransform();
        if (list_rect && viewport && viewport != list_rect) {
            // The list's height outside the viewport is added back. With 160 needed and a margin
            // of 10, a list 200 high shrinks to 170, while one 150 high keeps its size and the
            // content is taller than its viewport.
            const float margin = list_rect->rect().height - viewport->rect().height;
            const float wanted = needed + margin;
            if (wanted < list_rect->rect().height)
                list_rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, wanted);
        } else if (list_rect && needed < list_rect->rect().height) {
            // Here no separate viewport lies between list and content, so there is no margin to
            // add.
            list_rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, needed);
        }
    }
    if (list_rect) {
        // Checked only now, since shrinking may already have brought the lower edge back onto the
        // screen.
        const Rect placed = list_rect->WorldRect();
        const Rect kept = KeepOnScreen(placed);
        if (kept.y != placed.y)
            PlaceOver(*list_rect, kept, list_rect->pivot());
    }
    return &list;
}

GameObject* DropdownBase::BuildPlainList(Transform& canvas) {
    auto* own_rect = gameObject().GetComponent<RectTransform>();
    if (!own_rect) {
        Log::Error("Dropdown '{0}' has no RectTransform: its list cannot open",
                   gameObject().name());
        return nullptr;
    }
    const Rect own = own_rect->WorldRect();
    const Vec2 scale = own_rect->ScreenSpace().scale;
    const float row_height = own_rect->rect().height;
    const float count = static_cast<float>(options_.size());
    const float margin_px = kListMargin * scale.y;
    // Row height is in canvas units and the result in pixels: four rows of 30 at scale 2, with two
    // margins of 12, make 264.
    const float height_px = row_height * scale.y * count + 2 * margin_px;
    const Rect screen = KeepOnScreen(Rect{own.x, own.y - height_px, own.width, height_px});

    GameObject& list = GameObject::Create("Dropdown List", canvas.gameObject().scene());
    list.SetActive(false);
    list.transform().SetParent(&canvas, false);
    list.transform().SetAsLastSibling();
    auto& list_rect = list.AddComponent<RectTransform>();
    // The pivot is the middle of the top edge.
    PlaceOver(list_rect, screen, Vec2(0.5f, 1.0f));
    Image& panel = list.AddComponent<Image>();
    panel.SetSprite(Sprite::Builtin("RoundedRect"));
    panel.SetType(ImageType::Sliced);
    panel.SetColor(kPanelColour);

    const TextGraphic* caption = CaptionLabel();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        GameObject& row =
            GameObject::Create("Item " + std::to_string(i) + ": " + options_[i].text, list.scene());
        row.transform().SetParent(&list.transform(), false);
        auto& rect = row.AddComponent<RectTransform>();
        rect.SetAnchorMin(Vec2(0.0f, 1.0f));
        rect.SetAnchorMax(Vec2(1.0f, 1.0f));
        rect.SetPivot(Vec2(0.5f, 1.0f));
        // The anchors stretch the row across the panel, so the width here is a difference: -12
        // leaves a margin of 6 on each side.
        rect.SetSizeDelta(Vec2(-2 * kListMargin, row_height));
        // Measured down from the panel's top: rows 30 high start at -6, -36, -66.
        rect.SetAnchoredPosition(Vec2(0.0f, -kListMargin - row_height * static_cast<float>(i)));
        Image& background = row.AddComponent<Image>();
        const bool chosen = static_cast<int>(i) == value_;
        background.SetColor(chosen ? kChosenRowColour : kRowColour);
        Toggle& toggle = row.AddComponent<Toggle>();
        toggle.SetTargetGraphic(&background);
        toggle.SetIsOnWithoutNotify(chosen);

        GameObject& label_object = GameObject::Create("Item Label", list.scene());
        label_object.transform().SetParent(&row.transform(), false);
        RectTransform& label_rect = AddStretchedRect(label_object);
        // Moves both side edges of the stretched label inwards, so text starts 16 units into the
        // row.
        label_rect.SetOffsetMin(Vec2(kLabelInset, 0.0f));
        label_rect.SetOffsetMax(Vec2(-kLabelInset, 0.0f));
        TextGraphic& label = AddLabel(label_object);
        label.SetText(options_[i].text);
        label.SetColor(Color::White);
        label.SetAlignment(TextAnchor::MiddleLeft);
        label.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
        // Rows take over the caption's font size and style; without a caption the label keeps its
        // defaults.
        if (caption) {
            label.SetFontSize(caption->fontSize());
            label.SetFontStyle(caption->fontStyle());
        }
        // Comes after the toggle's initial state is set, so that step cannot reach the listener.
        ListenToItem(toggle, static_cast<int>(i));
    }
    return &list;
}

// The two drop-down kinds differ here only in the label component they add; BuildPlainList styles
// it through TextGraphic.
TextGraphic& Dropdown::AddLabel(GameObject& object) const {
    return object.AddComponent<Text>();
}

TextGraphic& TextDropdown::AddLabel(GameObject& object) const {
    return object.AddComponent<TextLabel>();
}

// A press alone does nothing; closing waits for the click.
void DropdownBlocker::OnPointerDown(PointerEventData& /*event*/) {}

void DropdownBlocker::OnPointerClick(PointerEventData& /*event*/) {
    // The handle gives null once the drop-down is gone, and the click is then ignored.
    if (DropdownBase* dropdown = owner.Get())
        dropdown->Hide();
}

}  // namespace engine
