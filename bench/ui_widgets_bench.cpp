// Cost of the widget layer per frame. Measured: one layout pass over a column of N children
// with layout elements (per child), the same column of text labels (preferred sizes from the
// text engine, the text unchanged), and a whole engine frame of a settings-like screen: 40
// buttons with labels in a column, a gliding scroll view over a 60-cell grid, no drawing.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets/button.h"
#include "platform/ui/widgets/content_size_fitter.h"
#include "platform/ui/widgets/grid_layout_group.h"
#include "platform/ui/widgets/layout_element.h"
#include "platform/ui/widgets/layout_group.h"
#include "platform/ui/widgets/layout_rebuilder.h"
#include "platform/ui/widgets/scroll_rect.h"

namespace {

using namespace engine;

// A null parent leaves the node a root, as the canvas needs. Anchors and pivot share the
// lower-left corner, so the size delta is the size itself; a layout group or fitter may overwrite
// it later.
RectTransform& Node(Transform* parent, float w = 100, float h = 40) {
    GameObject& o = GameObject::Create("node");
    if (parent)
        o.transform().SetParent(parent, false);
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 0});
    rt.SetAnchorMax({0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({w, h});
    return rt;
}

struct Column {
    Engine engine;
    RectTransform* canvas;
    RectTransform* column;

    // The texts flag picks where preferred heights come from: labels measured by the text engine,
    // or fixed numbers in a LayoutElement, which leave mainly the cost of the layout itself.
    explicit Column(int children, bool texts) {
        Screen::SetSize(540, 960);
        canvas = &Node(nullptr, 540, 960);
        canvas->gameObject().AddComponent<Canvas>();
        column = &Node(&canvas->transform(), 500, 900);
        auto& layout = column->gameObject().AddComponent<VerticalLayoutGroup>();
        layout.SetSpacing(2);
        // Without forced expansion the children do not stretch to share spare height, and the
        // fitter below sizes the column to what they prefer: ten elements of 30 with nine gaps of
        // 2 ask for 318, whatever the 900 given to Node.
        layout.SetChildForceExpandHeight(false);
        column->gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
            FitMode::PreferredSize);
        for (int i = 0; i < children; ++i) {
            RectTransform& child = Node(&column->transform());
            if (texts) {
                auto& text = child.gameObject().AddComponent<Text>();
                text.SetFontSize(24);
                text.SetText("Setting number " + std::to_string(i));
            } else {
                auto& element = child.gameObject().AddComponent<LayoutElement>();
                element.SetPreferredHeight(30);
                element.SetMinHeight(20);
            }
        }
        // The first pass is done here, so the timed passes repeat a layout that already exists.
        LayoutRebuilder::ForceRebuildLayoutImmediate(*column);
    }
};

void BM_LayoutPass(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Column world(n, false);
    for (auto _ : state) {
        // Forced at once rather than left to an engine step, so the time holds layout and no other
        // work of a frame.
        LayoutRebuilder::ForceRebuildLayoutImmediate(*world.column);
        benchmark::DoNotOptimize(world.column->rect());
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Inverting the rate gives seconds per child, and the console adds the SI prefix: 1000 passes
    // over 100 children in 3 ms show as 30n.
    state.counters["ns_per_child"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LayoutPass)->Arg(10)->Arg(100)->Arg(1000);

void BM_LayoutPassOfTexts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Column world(n, true);
    for (auto _ : state) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(*world.column);
        benchmark::DoNotOptimize(world.column->rect());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LayoutPassOfTexts)->Arg(50);

void BM_SettingsScreenFrame(benchmark::State& state) {
    Column world(0, false);
    Input input(540, 960);
    auto events = EventSystem::Install(world.engine);
    for (int i = 0; i < 40; ++i) {
        RectTransform& row = Node(&world.column->transform());
        row.gameObject().AddComponent<Image>();
        row.gameObject().AddComponent<Button>();
        row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(48);
        RectTransform& label = Node(&row.transform());
        label.gameObject().AddComponent<Text>().SetText("Button " + std::to_string(i));
    }
    RectTransform& view = Node(&world.canvas->transform(), 300, 300);
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    RectTransform& items = Node(&view.transform(), 300, 300);
    // Replaces Node's lower-left anchoring with the top-left corner, so the list hangs from the
    // top of the view and the height set by the fitter extends downwards.
    items.SetAnchorMin({0, 1});
    items.SetAnchorMax({0, 1});
    items.SetPivot({0, 1});
    auto& grid = items.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({70, 70});
    grid.SetConstraint(GridConstraint::FixedColumnCount);
    // 60 cells in 4 columns make 15 rows, 1050 tall against a view of 300, while their width of
    // 280 fits.
    grid.SetConstraintCount(4);
    items.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    for (int i = 0; i < 60; ++i)
        Node(&items.transform()).gameObject().AddComponent<Image>();
    scroll.SetContent(&items);
    // Without bounds a glide is not stopped or pulled back at the ends of the list.
    scroll.SetMovementType(ScrollMovementType::Unrestricted);
    for (int i = 0; i < 10; ++i)
        world.engine.Step(1.0f / 60.0f);
    // The first pass launches the glide, and a later one launches it again once the speed has died
    // away to exactly zero. At 2000 units a second, one step of 1/60 s moves the list about 33
    // units.
    for (auto _ : state) {
        // Keep the list gliding so the scroll view works every frame.
        if (scroll.velocity().y == 0)
            scroll.SetVelocity({0, 2000});
        // Comes before the step, so that the engine frame runs on the input frame begun here.
        input.BeginFrame();
        world.engine.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_SettingsScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
