// Cost of a holder write reaching its bound UI components: one ContextSetter<int> write pushed
// through the reflected write operations of 1, 10 and 100 bound binding components, first to a
// bare counter, then to the game's text binding (UIBindText) on real toolkit text labels.
// Reported per bound component ("per_component", seconds) and as heap allocations per write
// (this program counts every global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "game/ui/binding_map.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_base_binding.h"
#include "game/ui/ui_bind_text.h"
#include "game/ui/value_binding_types.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

using com::kestrune::ui::ContextBase;
using com::kestrune::ui::ContextSetter;
using com::kestrune::ui::IContext;
using com::kestrune::ui::UIBaseBinding;

// A label showing an integer, bindable like the game's text binding.
class CounterBinding : public UIBaseBinding {
public:
    int shown = 0;
    void Show(int value) { shown = value; }
    static void Reflect(engine::TypeBuilder<CounterBinding>& t) {
        t.Name("CounterBinding").Namespace("bench").Base<UIBaseBinding>();
        t.WriteOnlyProperty("Value", &CounterBinding::Show)
            .Marker<com::kestrune::ui::UIBindablePropertyAttribute>();
    }
};

class ScoreContext : public ContextBase<ScoreContext> {
public:
    ContextSetter<int> _Score{0};
    static void Reflect(engine::TypeBuilder<ScoreContext>& t) {
        t.Name("ScoreContext").Namespace("bench").Base<IContext>();
        t.Field("_Score", &ScoreContext::_Score);
    }
};

void BM_HolderWrite(benchmark::State& state) {
    engine::Engine world;
    ScoreContext context;
    const auto count = static_cast<int>(state.range(0));
    std::vector<UIBaseBinding*> bindings;
    std::vector<CounterBinding*> labels;
    for (int i = 0; i < count; ++i) {
        auto& label = engine::GameObject::Create("label").AddComponent<CounterBinding>();
        label.propertyBindingPath.bindingPath = "Score";
        bindings.push_back(&label);
        labels.push_back(&label);
    }
    com::kestrune::ui::UIBindingMap::GrabBindings(&context, bindings);

    int value = 0;
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        context._Score.Value(++value);
        benchmark::DoNotOptimize(labels.back()->shown);
    }
    const std::size_t allocations = g_allocations.load(std::memory_order_relaxed) - before;
    if (labels.front()->shown != value || labels.back()->shown != value)
        state.SkipWithError("a bound component missed a write");
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_write"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HolderWrite)->Arg(1)->Arg(10)->Arg(100);

// The same write reaching text bindings, each setting the text of a label on its object; every
// write is a new number, so the integer cache never skips one. With a format, the number's text
// goes through the composite formatter as well.
void BM_HolderWriteToText(benchmark::State& state) {
    com::kestrune::ui::RegisterValueBindingTypes();
    engine::Engine world;
    ScoreContext context;
    const auto count = static_cast<int>(state.range(0));
    const bool formatted = state.range(1) != 0;
    std::vector<UIBaseBinding*> bindings;
    std::vector<engine::Text*> labels;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& object = engine::GameObject::Create("label");
        labels.push_back(&object.AddComponent<engine::Text>());
        auto& text = object.AddComponent<com::kestrune::ui::UIBindText>();
        text.propertyBindingPath.bindingPath = "Score";
        if (formatted)
            text._format = "Score {0}";
        bindings.push_back(&text);
    }
    com::kestrune::ui::UIBindingMap::GrabBindings(&context, bindings);

    int value = 1000;
    // One write first, so that every label's text has grown to its size.
    context._Score.Value(++value);
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        context._Score.Value(++value);
        benchmark::DoNotOptimize(labels.back()->text().data());
    }
    const std::size_t allocations = g_allocations.load(std::memory_order_relaxed) - before;
    const std::string expected = (formatted ? "Score " : "") + std::to_string(value);
    if (labels.front()->text() != expected || labels.back()->text() != expected)
        state.SkipWithError("a bound label missed a write");
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_write"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HolderWriteToText)->ArgsProduct({{1, 10, 100}, {0, 1}});

}  // namespace

// The replacement pair below allocates with malloc and frees with free; GCC cannot see that the
// two belong together.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
