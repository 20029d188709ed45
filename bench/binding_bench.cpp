// Cost of a holder write reaching its bound UI components: one ContextSetter<int> write pushed
// through the reflected write operations of 1, 10 and 100 bound binding components.
// Reported per bound component ("per_component", seconds) and as heap allocations per write
// (this program counts every global operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "game/ui/binding_map.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "game/ui/ui_base_binding.h"
#include "platform/core/engine.h"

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
