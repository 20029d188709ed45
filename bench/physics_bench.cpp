// Physics queries on a road-sized scene: a 150-unit road segment mesh, 200 obstacle colliders
// along it, 100 pickup triggers, and cars (kinematic bodies) driving through them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::GameObject;
using engine::MeshCollider;
using engine::Ray;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vec3;

// A layer index, not a mask: the ground probe shifts 1 by it, giving the bit value 256.
constexpr int kRoadLayer = 8;
constexpr float kRoadLength = 150;
constexpr float kRoadWidth = 12;

// Shared setup for the benchmarks. Each one builds its own Scene, adds content, settles it, then
// measures. The order of the Add calls matters because they draw from one random sequence.
struct Scene {
    engine::Engine engine;
    // Declared after engine because its initialiser uses it; members are destroyed in reverse, so
    // the physics world goes before the engine.
    std::unique_ptr<engine::PhysicsWorld> physics = engine::PhysicsWorld::Install(engine);
    // Non-owning pointers filled by AddCars, so that the trigger benchmark can move the cars
    // without looking them up.
    std::vector<GameObject*> cars;
    // The fixed seed makes runs of one build comparable. An extra draw in any Add method shifts
    // every position and ray generated after it.
    std::mt19937 random{1234};

    float Uniform(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    }

    // Runs physics steps so that the broadphase tree settles as it does in play.
    void Settle() {
        // 120 steps of 0.02 s are 2.4 s of simulated time, spent before any timing starts.
        for (int i = 0; i < 120; ++i)
            engine.Step(0.02f);
    }

    void AddRoad() {
        // 1 m rows, 2 m columns, a gentle climb and a crown: 1800 triangles.
        constexpr int columns = 6;
        constexpr int rows = 150;
        std::vector<Vec3> positions;
        std::vector<std::uint32_t> indices;
        // Both loops include their upper bound since a grid has one more vertex than cells each
        // way: 151 * 7 = 1057 vertices.
        for (int r = 0; r <= rows; ++r) {
            for (int c = 0; c <= columns; ++c) {
                const float x = -kRoadWidth / 2 + kRoadWidth * static_cast<float>(c) / columns;
                const float z = kRoadLength * static_cast<float>(r) / rows;
                // The climb reaches 0.75 at z = 150. The crown adds 0.2 at the centre and about
                // 0.014 at the edges, x = -6 and 6, so the surface never rises above 0.95.
                positions.emplace_back(x, 0.005f * z + 0.2f * std::cos(x * 0.25f), z);
            }
        }
        // Must match the order in which vertices were pushed, row by row with columns + 1 in each:
        // at(1, 0) is 7.
        auto at = [](int r, int c) { return static_cast<std::uint32_t>(r * (columns + 1) + c); };
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // Two triangles per cell share the diagonal from (r, c) to (r + 1, c + 1). The
                // first cell gives 0, 7, 8 and 0, 8, 1; both wind the same way, with their edge
                // cross product pointing up.
                indices.insert(indices.end(), {at(r, c), at(r + 1, c), at(r + 1, c + 1)});
                indices.insert(indices.end(), {at(r, c), at(r + 1, c + 1), at(r, c + 1)});
            }
        }
        GameObject& road = GameObject::Create("road");
        // Only the road is given this layer, which lets the ground probe's mask single it out from
        // the obstacles.
        road.SetLayer(kRoadLayer);
        road.AddComponent<MeshCollider>().SetMesh(positions, indices);
    }

    void AddObstacles(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& o = GameObject::Create("obstacle");
            o.transform().SetPosition({Uniform(-5, 5), Uniform(0.5f, 3), Uniform(0, kRoadLength)});
            // Cycling by index gives an even mix whatever the seed: 200 obstacles become 67 boxes,
            // 67 spheres and 66 capsules.
            switch (i % 3) {
                case 0:
                    o.AddComponent<BoxCollider>(Vec3(0), Vec3(Uniform(0.5f, 2)));
                    break;
                case 1:
                    o.AddComponent<SphereCollider>(Vec3(0), Uniform(0.3f, 1));
                    break;
                default:
                    o.AddComponent<CapsuleCollider>(Vec3(0), 0.4f, 1.8f);
                    break;
            }
        }
    }

    void AddPickups(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& o = GameObject::Create("pickup");
            // The height equals that of the cars, so cars moved along z can pass through pickups;
            // only x and z vary.
            o.transform().SetPosition({Uniform(-5, 5), 1.5f, Uniform(0, kRoadLength)});
            o.AddComponent<SphereCollider>(Vec3(0), 0.6f).SetIsTrigger(true);
        }
    }

    void AddCars(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& car = GameObject::Create("car");
            // Spreads the cars evenly from x = -4 to 4: eight cars stand 8/7 apart. For a single
            // car the max turns the divisor from 0 into 1, which puts it at -4 instead of dividing
            // zero by zero.
            car.transform().SetPosition(
                {-4.0f + 8.0f * static_cast<float>(i) / static_cast<float>(std::max(1, count - 1)),
                 1.5f, 0});
            car.AddComponent<BoxCollider>(Vec3(0), Vec3(1.8f, 1.2f, 4));
            car.AddComponent<Rigidbody>();
            cars.push_back(&car);
        }
    }
};

// Origins stay within 5 units of the centre line, inside the road's half-width of 6, and at y = 10
// they are above its highest point.
std::vector<Ray> GroundProbes(Scene& scene, int count) {
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i)
        rays.emplace_back(Vec3(scene.Uniform(-5, 5), 10, scene.Uniform(0, kRoadLength)),
                          Vec3(0, -1, 0));
    return rays;
}

// Rays start at z = 0 in the same x and y ranges as the obstacles. The slight sideways slope adds
// up to about 7.5 units over 150, so a long ray can leave the road's width.
std::vector<Ray> ForwardRays(Scene& scene, int count) {
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i)
        rays.emplace_back(Vec3(scene.Uniform(-5, 5), scene.Uniform(0.5f, 3), 0),
                          Vec3(scene.Uniform(-0.05f, 0.05f), 0, 1));
    return rays;
}

// A wheel's ground probe: down onto the road layer only. Arg: automatic transform sync.
void BM_RaycastGroundProbe(benchmark::State& state) {
    Scene scene;
    scene.AddRoad();
    scene.AddObstacles(200);
    scene.physics->SetAutoSyncTransforms(state.range(0) != 0);
    scene.Settle();
    // Built before the loop so that random number generation isn't timed.
    const auto rays = GroundProbes(scene, 1024);
    const engine::LayerMask road = 1u << kRoadLayer;
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // The mask wraps the index because 1024 is a power of two: 1024 & 1023 is 0. It must
        // change together with the ray count. A length of 20 from y = 10 reaches down to -10, well
        // below the road.
        hits += scene.physics->Raycast(rays[i++ & 1023], 20, hit, road) ? 1 : 0;
        // Keeps the compiler from discarding the result as unused.
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["colliders"] = scene.physics->ColliderCount();
}
BENCHMARK(BM_RaycastGroundProbe)->ArgName("autosync")->Arg(0)->Arg(1);

// Looking ahead through the obstacles, every layer, nearest hit. Arg: ray length (a traffic
// car's look-ahead, or the whole segment).
void BM_RaycastForward(benchmark::State& state) {
    Scene scene;
    scene.AddRoad();
    scene.AddObstacles(200);
    scene.physics->SetAutoSyncTransforms(false);
    scene.Settle();
    const auto rays = ForwardRays(scene, 1024);
    const auto length = static_cast<float>(state.range(0));
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        // No layer mask is passed here, unlike in the ground probe, so road and obstacles both
        // count.
        hits += scene.physics->Raycast(rays[i++ & 1023], length, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastForward)->ArgName("length")->Arg(30)->Arg(150);

// Every hit along the road, up to 16, nearest first.
void BM_RaycastAllForward(benchmark::State& state) {
    Scene scene;
    scene.AddRoad();
    scene.AddObstacles(200);
    scene.physics->SetAutoSyncTransforms(false);
    scene.Settle();
    const auto rays = ForwardRays(scene, 1024);
    // Reused by every query. Its size and the limit passed to RaycastAll must stay equal, or
    // results could be written past the end.
    RaycastHit hits[16];
    std::size_t i = 0;
    std::int64_t total = 0;
    for (auto _ : state) {
        total += scene.physics->RaycastAll(rays[i++ & 1023], 200, hits, 16);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits_per_ray"] =
        static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAllForward);

// What automatic syncing costs a query when nothing has moved: one pass over the colliders.
void BM_SyncTransformsUnmoved(benchmark::State& state) {
    Scene scene;
    scene.AddRoad();
    scene.AddObstacles(200);
    // Settling first keeps the work of newly created colliders out of the timing; nothing in the
    // loop moves an object afterwards.
    scene.Settle();
    for (auto _ : state)
        scene.physics->SyncTransforms();
    state.counters["colliders"] = scene.physics->ColliderCount();
}
BENCHMARK(BM_SyncTransformsUnmoved);

// One physics step with 100 pickup triggers, 200 obstacles and the road, while Arg cars drive
// through the pickups (each moved every step).
void BM_TriggerStep(benchmark::State& state) {
    Scene scene;
    scene.AddRoad();
    scene.AddObstacles(200);
    scene.AddPickups(100);
    scene.AddCars(static_cast<int>(state.range(0)));
    scene.Settle();
    float z = 0;
    std::int64_t overlaps = 0;
    for (auto _ : state) {
        // Returning to 0 past the end keeps the cars among the pickups however many iterations
        // run; a lap takes about 250 steps.
        z = z + 0.6f > kRoadLength ? 0 : z + 0.6f;  // 30 m/s at 0.02 s a step
        for (GameObject* car : scene.cars) {
            // Reading the position back keeps each car's own x, so cars stay in their lanes while
            // sharing one z.
            Vec3 p = car->transform().Position();
            p.z = z;
            car->transform().SetPosition(p);
        }
        // Steps physics alone, where Settle steps the whole engine. Moving the cars is still
        // inside the timed loop.
        scene.physics->Step();
        overlaps += scene.physics->TriggerOverlapCount();
    }
    // Average overlap count per step, showing that the cars really met triggers during the
    // measurement.
    state.counters["overlaps"] =
        static_cast<double>(overlaps) / static_cast<double>(state.iterations());
    state.counters["colliders"] = scene.physics->ColliderCount();
}
BENCHMARK(BM_TriggerStep)->ArgName("cars")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
