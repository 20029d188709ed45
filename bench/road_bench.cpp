// Building one road segment: laying and welding its pieces, the render mesh and the collider.
#include <benchmark/benchmark.h>

#include "game/road/road_mesh.h"
#include "game/road/road_piece_mesh.h"
#include "game/road/road_types.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/spline/spline_computer.h"

namespace {

// A 150-unit segment with a gentle curve, laid with 6-unit pieces and a 3-unit one every fourth.
RoadMesh& MakeSegment(engine::Engine& world) {
    engine::GameObject& tpl = engine::GameObject::Create("segment", &world.TemplateScene());
    auto& spline = tpl.AddComponent<engine::SplineComputer>();
    std::vector<engine::SplinePoint> points;
    for (int i = 0; i <= 10; ++i) {
        const float z = 15.0f * static_cast<float>(i);
        points.push_back({{0.002f * z * z, 0, z}, {0, 1, 0}, 1, engine::Color::White});
    }
    spline.SetPoints(points);
    auto& mesh = tpl.AddComponent<RoadMesh>();
    RoadPieceMesh short_piece;
    short_piece.length = 3;
    RoadPieceMesh long_piece;
    long_piece.length = 6;
    mesh.AddChannel("short").AddMesh(short_piece.Build());
    mesh.AddChannel("long").AddMesh(long_piece.Build());
    std::vector<int> indices;
    for (int k = 0; k < 29; ++k)
        indices.push_back(k % 4 == 3 ? 0 : 1);
    mesh.SetMeshIndices(indices);
    return *world.Instantiate(tpl).GetComponent<RoadMesh>();
}

void BM_BuildSegment(benchmark::State& state) {
    engine::Engine world;
    RegisterRoadTypes();
    auto physics = engine::PhysicsWorld::Install(world);
    RoadMesh& mesh = MakeSegment(world);
    mesh.RebuildImmediate();
    for (auto _ : state) {
        mesh.Rebuild();
        mesh.RebuildImmediate();
        benchmark::DoNotOptimize(mesh.Output().positions.data());
    }
    state.counters["pieces"] = mesh.CombinedMeshIndex();
    state.counters["vertices"] = static_cast<double>(mesh.Output().positions.size());
    state.counters["length"] = mesh.CombinedDistance();
}
BENCHMARK(BM_BuildSegment)->Unit(benchmark::kMicrosecond);

// What streaming the road costs in play: a pooled segment moved to the end of the chain.
void BM_RebuildMovedSegment(benchmark::State& state) {
    engine::Engine world;
    RegisterRoadTypes();
    auto physics = engine::PhysicsWorld::Install(world);
    RoadMesh& mesh = MakeSegment(world);
    mesh.RebuildImmediate();
    float z = 0;
    for (auto _ : state) {
        z += 150;
        mesh.transform().SetPosition({0, 0, z});
        mesh.Spline()->RebuildImmediate();
        mesh.RebuildImmediate();
        benchmark::DoNotOptimize(mesh.Output().positions.data());
    }
}
BENCHMARK(BM_RebuildMovedSegment)->Unit(benchmark::kMicrosecond);

void BM_WeldOnly(benchmark::State& state) {
    engine::Engine world;
    RegisterRoadTypes();
    RoadMesh& mesh = MakeSegment(world);
    mesh.RebuildImmediate();
    std::vector<engine::MeshBuffer> pieces;
    // The same shape of input as a build: 29 pieces of about 100 vertices in a row along z.
    RoadPieceMesh piece;
    piece.length = 6;
    for (int k = 0; k < 29; ++k) {
        engine::MeshBuffer b = piece.Build();
        for (auto& p : b.positions)
            p.z += 6.0f * static_cast<float>(k);
        pieces.push_back(std::move(b));
    }
    engine::MeshBuffer out;
    for (auto _ : state) {
        out.Clear();
        mesh.CombineWelding(out, pieces, pieces.size());
        benchmark::DoNotOptimize(out.positions.data());
    }
}
BENCHMARK(BM_WeldOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
