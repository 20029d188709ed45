// Cost of the list bindings and the carousel. Measured: opening a list of N rows (binding the
// list to a context list of N items, each row a label bound to the item's name and a button
// bound to its method, then the frame that lays them out), made from the template each time or
// taken from a pool of N; and one dragged frame of a 100-card carousel whose cards react to
// their distance from the centre (size and opacity), with the heap allocations per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ui/binding_map.h"
#include "game/ui/context.h"
#include "game/ui/context_list.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_bind_text.h"
#include "game/ui/ui_binding_list.h"
#include "game/ui/ui_click_binding.h"
#include "game/ui/ui_list_item.h"
#include "game/ui/value_binding_types.h"
#include "game/ui_widgets/ui_carousel_item_tweens.h"
#include "game/ui_widgets/ui_carousel_view.h"
#include "game/ui_widgets/ui_widget_types.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/content_size_fitter.h"
#include "platform/ui/widgets/layout_element.h"
#include "platform/ui/widgets/layout_group.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "platform/ui/widgets/widget_types.h"
#include "support/allocation_counter.h"

namespace {

using namespace engine;
namespace ui = com::kestrune::ui;

// One item of the bound list. Binding paths drop the field's leading underscore, so "Name" stands
// for _Name, while "Pressed" is the reflected method's name as it is. Renaming either in Reflect
// means changing the paths in the templates below.
class BenchRow : public ui::ContextBase<BenchRow> {
public:
    explicit BenchRow(std::string name) : _Name(std::move(name)) {}
    ui::ContextSetter<std::string> _Name;
    void Pressed() {}
    static void Reflect(TypeBuilder<BenchRow>& t) {
        t.Name("BenchRow").Namespace("bench").Base<ui::IContext>();
        t.Field("_Name", &BenchRow::_Name);
        t.Method("Pressed", &BenchRow::Pressed);
    }
};

// The context behind both the plain list and the carousel; each binds its UIBindingList to the
// path "Rows".
class BenchScreen : public ui::ContextBase<BenchScreen> {
public:
    ui::ContextListContainer<BenchRow> _Rows;
    static void Reflect(TypeBuilder<BenchScreen>& t) {
        t.Name("BenchScreen").Namespace("bench").Base<ui::IContext>();
        t.Field("_Rows", &BenchScreen::_Rows);
    }
};

// Makes an object with a RectTransform under parent, or at the root when parent is null. Both
// anchors sit at the parent's lower left corner, so the size delta is the full size and the
// anchored position counts from that corner to the node's centre.
RectTransform& Node(Transform* parent, const char* name, Vec2 size) {
    GameObject& o = GameObject::Create(name);
    if (parent)
        o.transform().SetParent(parent, false);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta(size);
    return rt;
}

// The benchmark library may call a benchmark function several times, building a new screen each
// time; the static's initialiser makes the registration happen only on the first call.
void RegisterOnce() {
    static const bool done = [] {
        RegisterUiTypes();
        RegisterUiWidgetTypes();
        ui::RegisterValueBindingTypes();
        ui::RegisterListAndScrollTypes();
        return true;
    }();
    (void)done;
}

// A row template: a panel with a name label and a button, the item's two bindings named.
ui::UIListItem& RowTemplate(Transform& parent) {
    RectTransform& row = Node(&parent, "Row", {500, 110});
    row.gameObject().AddComponent<Image>();
    // The height the vertical layout reads for each row: 100 rows ask for 11000 px before any
    // spacing.
    row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(110);
    RectTransform& name = Node(&row.transform(), "Name", {300, 80});
    auto& text = name.gameObject().AddComponent<Text>();
    text.SetFontSize(40);
    auto& label = name.gameObject().AddComponent<ui::UIBindText>();
    label.propertyBindingPath.bindingPath = "Name";
    RectTransform& remove = Node(&row.transform(), "Remove", {84, 84});
    remove.gameObject().AddComponent<Image>();
    remove.gameObject().AddComponent<Button>();
    auto& click = remove.gameObject().AddComponent<ui::UIClickBinding>();
    click.methodBindingPath.bindingPath = "Pressed";
    auto& item = row.gameObject().AddComponent<ui::UIListItem>();
    // The item carries the list of its own bindings, which sit on child objects; a binding added
    // to the template has to be added here as well.
    item._baseBindings = {&label, &click};
    return item;
}

// A screen with one vertical list, opened and closed over and over. The items and the template are
// made once in the constructor, so Open measures binding, row creation or pool use, and layout,
// not the making of the data.
struct ListScreen {
    Engine engine;
    BenchScreen screen;
    // Owns the items, while the container is given plain pointers. Each item has its own heap
    // block, so its address holds when the vector grows.
    std::vector<std::unique_ptr<BenchRow>> rows;
    ui::UIBindingList* list = nullptr;

    ListScreen(int count, bool pooled) {
        RegisterOnce();
        Screen::SetSize(540, 960);
        RectTransform& canvas = Node(nullptr, "Canvas", {540, 960});
        canvas.gameObject().AddComponent<Canvas>();
        GameObject& templates = GameObject::Create("Templates");
        // The template's parent stays inactive, which keeps the template itself from running or
        // being laid out as a row.
        templates.SetActive(false);
        templates.AddComponent<RectTransform>();
        ui::UIListItem& item = RowTemplate(templates.transform());
        RectTransform& content = Node(&canvas.transform(), "Content", {500, 900});
        // Inactive while the list's path, template and pool settings are filled in, so that it
        // does not come alive half configured.
        content.gameObject().SetActive(false);
        auto& layout = content.gameObject().AddComponent<VerticalLayoutGroup>();
        layout.SetChildForceExpandHeight(false);
        content.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
            FitMode::PreferredSize);
        list = &content.gameObject().AddComponent<ui::UIBindingList>();
        list->listBindingPath.bindingPath = "Rows";
        list->_item = &item;
        list->_useSimplePooling = pooled;
        // The pool limit equals the row count, so in pooled runs there is room for every row: 100
        // rows, limit 100.
        list->_maxPoolCount = count;
        content.gameObject().SetActive(true);
        for (int i = 0; i < count; ++i) {
            rows.push_back(std::make_unique<BenchRow>("Level " + std::to_string(i + 1)));
            screen._Rows.List().Add(rows.back().get());
        }
        // Settles the new objects before the first Open, so their first frame is not counted as
        // part of an opening.
        engine.Step(1.0f / 60);
    }
    // What opening the screen does: the list binds (every row made or taken and bound) and
    // the next frame lays it out.
    void Open() {
        ui::UIBaseBinding* comps[] = {list};
        ui::UIBindingMap::GrabBindings(&screen, comps);
        engine.Step(1.0f / 60);
    }
    // Closing: the list lets go of the container and releases every row.
    void Close() {
        // Open binds the list afresh each time, so the old binding comes off the container first
        // and then the rows are released. The step runs that frame here, while BM_OpenList has the
        // timer paused, and not inside the next Open.
        screen._Rows.ClearDelegates(list);
        list->Clear();
        engine.Step(1.0f / 60);
    }
};

void BM_OpenList(benchmark::State& state) {
    ListScreen s(static_cast<int>(state.range(0)), state.range(1) != 0);
    s.Open();  // the first opening makes a pool (pooled lists); measured are the openings after
    s.Close();
    for (auto _ : state) {
        s.Open();
        state.PauseTiming();
        s.Close();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(1) ? "pooled" : "instantiated");
}
// Four runs: 8 and 100 rows, each with rows made from the template (0) and taken from the pool
// (1).
BENCHMARK(BM_OpenList)
    ->ArgsProduct({{8, 100}, {0, 1}})
    ->ArgNames({"rows", "pooled"})
    ->Unit(benchmark::kMillisecond);

// ---- Carousel -------------------------------------------------------------------------------

struct CarouselScreen {
    // The engine is declared first because the initialisers of events and tweens take it; members
    // are destroyed in reverse, so both are gone before the engine.
    Engine engine;
    Input input{540, 960};
    std::unique_ptr<EventSystem> events = EventSystem::Install(engine);
    std::unique_ptr<TweenManager> tweens = TweenManager::Install(engine);
    BenchScreen screen;
    std::vector<std::unique_ptr<BenchRow>> cards;
    ScrollRect* scroll = nullptr;
    // The pointer starts at the middle of the 540 px screen, which is also the centre of the view,
    // and moves left first.
    float x = 270;
    int direction = -1;

    // Builds the template, the scroll view and the bound cards, then presses the pointer and
    // starts a drag. No button release is ever sent, so each later DragFrame continues that same
    // drag.
    explicit CarouselScreen(int count) {
        RegisterOnce();
        Screen::SetSize(540, 960);
        RectTransform& canvas = Node(nullptr, "Canvas", {540, 960});
        canvas.SetPivot({0, 0});
        canvas.gameObject().AddComponent<Canvas>();
        GameObject& templates = GameObject::Create("Templates");
        templates.SetActive(false);
        templates.AddComponent<RectTransform>();
        RectTransform& card = Node(&templates.transform(), "Card", {150, 190});
        card.gameObject().AddComponent<LayoutElement>().SetPreferredWidth(150);
        // The visible part is a child of the card, so the size tween on it leaves the card's own
        // 150 px alone and the row of cards does not shift. Centred anchors let it shrink evenly
        // around the card's middle.
        RectTransform& body = Node(&card.transform(), "Body", {150, 190});
        body.SetAnchorMin({0.5f, 0.5f});
        body.SetAnchorMax({0.5f, 0.5f});
        body.gameObject().AddComponent<Image>();
        auto& size = body.gameObject().AddComponent<ui::UICarouselItemTweenSize>();
        // One step from card to card: 150 px of width plus 20 px of spacing. The alpha tween below
        // uses the same limit.
        size._maxDistance = 170;
        // The larger size is the one named _sizeMin and it matches the card's own 150 by 190, so
        // the names do not mean smallest and largest.
        size._sizeMin = {150, 190};
        size._sizeMax = {110, 140};
        auto& alpha = body.gameObject().AddComponent<ui::UICarouselItemTweenAlpha>();
        alpha._minDistance = 20;
        alpha._maxDistance = 170;
        RectTransform& name = Node(&body.transform(), "Name", {140, 40});
        name.gameObject().AddComponent<Text>().SetFontSize(22);
        auto& label = name.gameObject().AddComponent<ui::UIBindText>();
        label.propertyBindingPath.bindingPath = "Name";
        auto& item = card.gameObject().AddComponent<ui::UIListItem>();
        item._baseBindings = {&label};

        RectTransform& view = Node(&canvas.transform(), "Scroll", {500, 200});
        // The view covers x from 20 to 520 and y from 500 to 700, counted from the bottom of the
        // screen.
        view.SetAnchoredPosition({270, 600});
        view.gameObject().AddComponent<Image>();
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->SetVertical(false);
        RectTransform& content = Node(&view.transform(), "Content", {0, 200});
        content.SetPivot({0, 0.5f});
        content.SetAnchorMin({0, 0});
        content.SetAnchorMax({0, 1});
        content.gameObject().SetActive(false);
        auto& layout = content.gameObject().AddComponent<HorizontalLayoutGroup>();
        // Side padding is (500 - 150) / 2 = 175, which lets the first and the last card reach the
        // centre of the view. With 100 cards the content is 350 + 15000 + 99 * 20 = 17330 px wide.
        layout.SetPadding(RectOffset{175, 175, 0, 0});
        layout.SetSpacing(20);
        layout.SetChildControlWidth(false);
        layout.SetChildControlHeight(false);
        layout.SetChildForceExpandWidth(false);
        layout.SetChildForceExpandHeight(false);
        content.gameObject().AddComponent<ContentSizeFitter>().SetHorizontalFit(
            FitMode::PreferredSize);
        auto& list = content.gameObject().AddComponent<ui::UIBindingList>();
        list.listBindingPath.bindingPath = "Rows";
        list._item = &item;
        content.gameObject().SetActive(true);
        // Set before the carousel view is added, so that component joins a scroll rect that
        // already has its content.
        scroll->SetContent(&content);
        view.gameObject().AddComponent<ui::UICarouselView>();
        for (int i = 0; i < count; ++i) {
            cards.push_back(std::make_unique<BenchRow>("Car " + std::to_string(i + 1)));
            screen._Rows.List().Add(cards.back().get());
        }
        ui::UIBaseBinding* comps[] = {&list};
        ui::UIBindingMap::GrabBindings(&screen, comps);
        // Pointer y counts from the top, so 960 - 1 - 600 = 359 hits the middle of the view. The
        // move comes a frame before the press, which puts the pointer over the view first.
        Frame(InputEvent::MouseMove({x, 960 - 1 - 600.0f}));
        Frame(InputEvent::MouseDown(0, {x, 960 - 1 - 600.0f}));
        // Past the drag threshold: the drag has begun.
        for (int i = 0; i < 4; ++i)
            DragFrame();
    }
    // The event is handed over after BeginFrame and before Step, so it belongs to the frame that
    // the step then processes.
    void Frame(const InputEvent& e) {
        input.BeginFrame();
        input.HandleEvent(e);
        engine.Step(1.0f / 60);
    }
    // One frame of the finger moving 6 px, sweeping back and forth across the view.
    void DragFrame() {
        x += 6.0f * static_cast<float>(direction);
        // From 270 the pointer goes down to 36, turns, goes up to 504 and turns again, 78 frames a
        // sweep. Each turn's next step (42 or 498) is back inside the limits, so the direction
        // does not flip twice, and the pointer stays within the view.
        if (x < 40 || x > 500)
            direction = -direction;
        Frame(InputEvent::MouseMove({x, 960 - 1 - 600.0f}));
    }
};

void BM_CarouselDragFrame(benchmark::State& state) {
    CarouselScreen s(static_cast<int>(state.range(0)));
    // With the constructor's four drag frames this makes 124 moves: the left end comes at the 39th
    // and the right end at the 117th, so both turns have happened before counting starts.
    for (int i = 0; i < 120; ++i)  // warm: texts grown, tween records made
        s.DragFrame();
    std::size_t frames = 0;
    const std::size_t before = testing_support::AllocationCount();
    for (auto _ : state) {
        s.DragFrame();
        ++frames;
    }
    const auto allocations = static_cast<double>(testing_support::AllocationCount() - before);
    // The average covers only the timed loop, and reads zero if no frame ran.
    state.counters["allocs_per_frame"] = frames ? allocations / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_CarouselDragFrame)->Arg(100)->ArgName("cards")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
