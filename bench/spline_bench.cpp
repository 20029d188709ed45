// Cost of the spline service on a road segment: a 150-unit spline through 10 points, queried
// the way the car, the placed objects and the road mesh query it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/spline/mesh_generator.h"
#include "platform/spline/spline_computer.h"

namespace {

using engine::SplinePoint;
using engine::Vec3;

// A gently winding, slightly rolling road: 10 points 150 / 9 units apart along z.
std::vector<SplinePoint> RoadPoints() {
    std::vector<SplinePoint> points;
    for (int i = 0; i < 10; ++i) {
        const float z = 150.0f * static_cast<float>(i) / 9.0f;
        points.push_back({Vec3(6.0f * std::sin(z * 0.05f), 1.5f * std::sin(z * 0.03f), z),
                          Vec3(0, 1, 0), 1.0f, engine::Color::White});
    }
    return points;
}

// A flat road strip 9 wide and 3 long: 20 vertices across, 10 rows along (200 vertices).
engine::MeshBuffer RoadStrip() {
    engine::MeshBuffer m;
    constexpr int kAcross = 20, kAlong = 10;
    for (int row = 0; row < kAlong; ++row) {
        for (int col = 0; col < kAcross; ++col) {
            const float u = static_cast<float>(col) / (kAcross - 1);
            const float v = static_cast<float>(row) / (kAlong - 1);
            m.positions.push_back(Vec3(-4.5f + 9.0f * u, 0.0f, 3.0f * v));
            m.normals.push_back(Vec3(0, 1, 0));
            m.uvs.push_back(engine::Vec2(u, v));
        }
    }
    m.subMeshes.resize(1);
    for (int row = 0; row + 1 < kAlong; ++row) {
        for (int col = 0; col + 1 < kAcross; ++col) {
            const int a = row * kAcross + col, b = a + 1, c = a + kAcross, d = c + 1;
            m.subMeshes[0].insert(m.subMeshes[0].end(), {a, c, b, b, c, d});
        }
    }
    m.GatherTriangles();
    return m;
}

struct Road {
    engine::Engine world;
    engine::GameObject& object = engine::GameObject::Create("segment");
    engine::SplineComputer& spline = object.AddComponent<engine::SplineComputer>();

    Road() {
        spline.SetPoints(RoadPoints());
        spline.RebuildImmediate();
    }
};

void BM_Evaluate(benchmark::State& state) {
    Road road;
    engine::SplineSample sample;
    double percent = 0;
    for (auto _ : state) {
        percent += 0.6180339887;
        if (percent >= 1)
            percent -= 1;
        road.spline.Evaluate(percent, sample);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_Evaluate);

void BM_Travel(benchmark::State& state) {
    Road road;
    double percent = 0;
    for (auto _ : state) {
        double moved = 0;
        percent = road.spline.Travel(percent, 0.37, engine::SplineDirection::Forward, moved);
        if (percent >= 1)
            percent = 0;
        benchmark::DoNotOptimize(moved);
    }
}
BENCHMARK(BM_Travel);

void BM_CalculateLength(benchmark::State& state) {
    Road road;
    double from = 0;
    for (auto _ : state) {
        from += 0.6180339887;
        if (from >= 1)
            from -= 1;
        benchmark::DoNotOptimize(road.spline.CalculateLength(from, 1.0));
    }
}
BENCHMARK(BM_CalculateLength);

// Points a few units off the road, as placed objects and the car probe it.
void BM_Project(benchmark::State& state) {
    Road road;
    std::vector<Vec3> targets;
    for (int i = 0; i < 64; ++i) {
        const engine::SplineSample s = road.spline.Evaluate((i + 0.5) / 64.0);
        targets.push_back(s.position + s.right * (3.0f * std::sin(i * 1.7f)) + s.normal * 1.0f);
    }
    engine::SplineSample sample;
    std::size_t i = 0;
    for (auto _ : state) {
        road.spline.Project(targets[i++ % targets.size()], sample);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_Project);

// Rebuilding the samples, as after a pooled segment is moved into place.
void BM_RebuildSamples(benchmark::State& state) {
    Road road;
    for (auto _ : state) {
        road.spline.RebuildImmediate();
        benchmark::ClobberMemory();
    }
    state.counters["samples"] = road.spline.SampleCount();
}
BENCHMARK(BM_RebuildSamples)->Unit(benchmark::kMicrosecond);

// The default build of a 150-unit segment: 50 road-strip pieces of 3 units, 200 vertices each.
void BM_MeshBuild(benchmark::State& state) {
    Road road;
    auto& generator = road.object.AddComponent<engine::MeshGenerator>();
    generator.SetSpline(&road.spline);
    generator.AddChannel("road").AddMesh(RoadStrip());
    generator.RebuildImmediate();
    for (auto _ : state) {
        generator.RebuildImmediate();
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = generator.Output().VertexCount();
    state.counters["pieces"] = generator.Output().VertexCount() / 200;
}
BENCHMARK(BM_MeshBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
