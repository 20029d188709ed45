// Ray casts: what is hit, where, with which normal, in which order, and what is left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "physics_test_support.h"
#include "platform/core/log.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::LayerMask;
using engine::MeshCollider;
using engine::Physics;
using engine::PhysicsWorld;
using engine::Quat;
using engine::Ray;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::TriggerInteraction;
using engine::Vec3;
using physics_test::GameObject;
using physics_test::PhysicsFixture;

// Passed as the maximum distance where a test wants no limit on the ray; tests about the limit
// pass a finite value instead.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Hits are exact up to float rounding at these distances (a tenth of a millimetre).
constexpr float kTolerance = 1e-4f;

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = kTolerance) {
    // Measures the straight-line gap between the points, so the tolerance bounds the error of all
    // three axes together. A NaN in either vector makes the comparison false and lands in the
    // failure branch.
    if (glm::length(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
           << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Positive angles turn +z towards +x and +x towards -z, so 90 degrees sends (0, 0, 1) to (1, 0,
// 0). The expected points and normals of the rotated shapes depend on this direction.
Quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0));
}

// A quad ramp across x in [-5, 5], rising from y = 0 at z = 0 to y = 5 at z = 10.
void MakeRamp(MeshCollider& mesh) {
    // Both long edges rise 5 over a run of 10, so the surface is the plane y = z / 2.
    const std::vector<Vec3> positions{{-5, 0, 0}, {5, 0, 0}, {5, 5, 10}, {-5, 5, 10}};
    // Both triangles are wound so that the right-hand rule gives a normal along (0, 10, -5), up
    // and back towards the low end. Swapping two indices of a triangle would turn its normal over.
    const std::vector<std::uint32_t> indices{0, 2, 1, 0, 3, 2};
    // ASSERT_TRUE needs a function returning void, which is why the collider comes in by
    // reference. A failure leaves this helper but not the test that called it.
    ASSERT_TRUE(mesh.SetMesh(positions, indices));
}

class Raycasts : public PhysicsFixture {};

// ---- What a mask selects ----------------------------------------------------------------

using testing_support::PrintTo;

// One row of the mask table: the scene is the same for each row, and just the mask and the
// expected result change.
struct MaskCase {
    const char* name;
    LayerMask mask;
    const char* expected;  // object hit, or "" for none
    // Not checked when expected is "", so those rows carry a plain 0.
    float distance;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const MaskCase& c, std::ostream* out) {
    *out << c.name;
}

// The second base supplies GetParam(), so each row runs as its own test with a fixture object of
// its own.
class RaycastMasks : public PhysicsFixture, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RaycastMasks, HitsTheNearestColliderOnTheMask) {
    const int road = physics_test::RoadLayer();
    // Along +z: a box on "Ignore Raycast", then boxes on layers 9 and 10, then a road wall.
    Place("ignored", {0, 0, 2}, 2).AddComponent<BoxCollider>();
    // The default box is 1 wide, so its near face is at 5 - 0.5 = 4.5, the distance the table
    // expects.
    Place("near", {0, 0, 5}, 9).AddComponent<BoxCollider>();
    Place("far", {0, 0, 10}, 10).AddComponent<BoxCollider>();
    // The wall spans 10 by 10 at z = 15, and the ray meets it at (0, 0), right on the diagonal its
    // two triangles share. A gap along that edge would let the ray through.
    const std::vector<Vec3> wall{{-5, -5, 15}, {5, -5, 15}, {5, 5, 15}, {-5, 5, 15}};
    // This winding gives a normal along +z, the way the ray travels, so the "road" rows also need
    // a mesh to be hit from its back side.
    const std::vector<std::uint32_t> quads{0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(Place("road", {0, 0, 0}, road).AddComponent<MeshCollider>().SetMesh(wall, quads));

    const MaskCase& c = GetParam();
    RaycastHit hit;
    // With no distance limit, the mask alone decides which of the four colliders can answer.
    const bool found = physics.Raycast(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, hit, c.mask);
    if (std::string(c.expected).empty()) {
        // The name is read just when something was found, since a miss gives no object to name.
        EXPECT_FALSE(found) << "hit " << (found ? hit.gameObject()->name() : "");
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, kTolerance);
}

// A mask has one bit per layer number, so 1u << 10 selects layer 10 and 0u selects nothing. The
// rows with 1u << 8 rely on RoadLayer() returning 8. "Everything" does reach the box on layer 2,
// at 2 - 0.5 = 1.5; the default mask leaves it out.
INSTANTIATE_TEST_SUITE_P(
    Layers, RaycastMasks,
    ::testing::Values(MaskCase{"Everything", engine::Layers::kEverything, "ignored", 1.5f},
                      MaskCase{"DefaultSkipsIgnoreRaycast", Physics::kDefaultRaycastLayers, "near",
                               4.5f},
                      MaskCase{"FarLayerOnly", 1u << 10, "far", 9.5f},
                      MaskCase{"RoadOnly", 1u << 8, "road", 15.0f},
                      MaskCase{"NearAndRoad", (1u << 9) | (1u << 8), "near", 4.5f},
                      MaskCase{"EmptyLayer", 1u << 11, "", 0}, MaskCase{"NoLayers", 0u, "", 0}),
    testing_support::CaseName());

// ---- Where the ray meets each shape -------------------------------------------------------

struct ShapeCase {
    const char* name;
    // Runs after the object has been placed at object_position, and sets any rotation or scale
    // before adding the collider.
    std::function<void(GameObject&)> build;  // adds the collider and poses the object
    Vec3 object_position;
    Vec3 ray_origin;
    Vec3 ray_direction;
    // Where the ray should meet the surface, in world space. The expected distance is worked out
    // from this and ray_origin, so a row doesn't state it separately.
    Vec3 point;
    // Need not have unit length, because the test normalizes it; a row can give the raw direction,
    // such as (0, 10, -5) for the ramp.
    Vec3 normal;
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

class RaycastShapes : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(RaycastShapes, HitPointNormalAndDistanceMatchTheGeometry) {
    const ShapeCase& c = GetParam();
    GameObject& object = Place(c.name, c.object_position);
    c.build(object);

    RaycastHit hit;
    const Ray ray(c.ray_origin, c.ray_direction);
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_TRUE(Near(hit.point, c.point));
    EXPECT_TRUE(Near(hit.normal, glm::normalize(c.normal)));
    // Holds because the ray directions in the table have unit length, so the distance along the
    // ray equals the length from origin to point.
    EXPECT_NEAR(hit.distance, glm::length(c.point - c.ray_origin), kTolerance);
    // Asks for the base type, so the same line serves boxes, spheres, capsules and meshes. It
    // relies on build adding one collider to the object.
    EXPECT_EQ(hit.collider, object.GetComponent<engine::Collider>());
    EXPECT_EQ(hit.gameObject(), &object);
    EXPECT_EQ(hit.transform(), &object.transform());
}

// Half the chord of a sphere of radius 2 at offset 1: sqrt(2 * 2 - 1 * 1). "SphereOffCenter"
// therefore enters at z = 10 - 1.732 = 8.268, with normal (1, 0, -1.732) / 2.
const float kRoot3 = std::sqrt(3.0f);
// Sine and cosine of 45 degrees, about 0.7071; twice this is sqrt 2.
const float kHalfRoot2 = std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Geometry, RaycastShapes,
    ::testing::Values(
        ShapeCase{"BoxFace", [](GameObject& o) { o.AddComponent<BoxCollider>(Vec3(0), Vec3(2)); },
                  {0, 0, 10}, {0.3f, 0.2f, 0}, {0, 0, 1}, {0.3f, 0.2f, 9}, {0, 0, -1}},
        ShapeCase{"BoxRotated45",
                  [](GameObject& o) {
                      // The turned face lies 1 from the centre, on the plane (x - (z - 10)) / sqrt
                      // 2 = 1, so z = 10 + x - sqrt 2. At x = 0.5 that is about 9.086.
                      o.transform().SetRotation(AboutY(45));
                      o.AddComponent<BoxCollider>(Vec3(0), Vec3(2));
                  },
                  // The face whose local normal is +x now faces (+x, -z) / sqrt 2.
                  {0, 0, 10}, {0.5f, 0, 0}, {0, 0, 1}, {0.5f, 0, 10.5f - 2 * kHalfRoot2 * 1},
                  {kHalfRoot2, 0, -kHalfRoot2}},
        ShapeCase{"BoxScaled",
                  [](GameObject& o) {
                      // The unit box becomes 4 long in z, so its near face is 2 before the centre,
                      // at z = 8.
                      o.transform().SetLocalScale({1, 1, 4});
                      o.AddComponent<BoxCollider>();
                  },
                  {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, {0, 0, 8}, {0, 0, -1}},
        ShapeCase{"BoxCenterTurnsWithObject",
                  [](GameObject& o) {
                      o.transform().SetRotation(AboutY(90));  // local +z becomes world +x
                      // The local centre (0, 0, 2) turns into a world offset of (2, 0, 0), which
                      // puts the box at (2, 0, 10) with its near face at 9.5. Left unturned, the
                      // box would sit at x = 0 and the ray at x = 2 would miss it.
                      o.AddComponent<BoxCollider>(Vec3(0, 0, 2), Vec3(1));
                  },
                  {0, 0, 10}, {2, 0, 0}, {0, 0, 1}, {2, 0, 9.5f}, {0, 0, -1}},
        ShapeCase{"SphereOffCenter",
                  [](GameObject& o) { o.AddComponent<SphereCollider>(Vec3(0), 2.0f); },
                  {0, 0, 10}, {1, 0, 0}, {0, 0, 1}, {1, 0, 10 - kRoot3}, {0.5f, 0, -kRoot3 / 2}},
        ShapeCase{"SphereScaledByLargestAxis",
                  [](GameObject& o) {
                      // A sphere collider stays a sphere under uneven scale and takes the largest
                      // factor. The radius becomes 3 and the hit is at z = 7, although the scale
                      // along the ray is 1.
                      o.transform().SetLocalScale({1, 3, 1});
                      o.AddComponent<SphereCollider>(Vec3(0), 1.0f);
                  },
                  {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, {0, 0, 7}, {0, 0, -1}},
        ShapeCase{"SphereCenterOffset",
                  [](GameObject& o) { o.AddComponent<SphereCollider>(Vec3(0, 3, 0), 1.0f); },
                  {0, 0, 0}, {0, 10, 0}, {0, -1, 0}, {0, 4, 0}, {0, 1, 0}},
        ShapeCase{"CapsuleSide",
                  [](GameObject& o) {
                      // The height of 4 includes both caps, so the straight part reaches 4 / 2 - 1
                      // = 1 above and below the middle. The ray at y = 0.5 meets that part, where
                      // the surface is a full radius from the axis.
                      o.AddComponent<CapsuleCollider>(Vec3(0), 1.0f, 4.0f);
                  },
                  {0, 0, 10}, {0, 0.5f, 0}, {0, 0, 1}, {0, 0.5f, 9}, {0, 0, -1}},
        ShapeCase{"CapsuleCap",
                  [](GameObject& o) {
                      // The ray at y = 1.5 passes 0.5 above the cap's centre, so it enters sqrt(1
                      // - 0.25) = sqrt(0.75) before z = 10.
                      o.AddComponent<CapsuleCollider>(Vec3(0), 1.0f, 4.0f);
                  },
                  // The top cap's sphere is centred 1 above the middle.
                  {0, 0, 10}, {0, 1.5f, 0}, {0, 0, 1}, {0, 1.5f, 10 - std::sqrt(0.75f)},
                  {0, 0.5f, -std::sqrt(0.75f)}},
        ShapeCase{"CapsuleAlongZTip",
                  [](GameObject& o) {
                      // Half of the height 3 puts the tip 1.5 before the centre, at z = 8.5; the
                      // radius does not add to it.
                      o.AddComponent<CapsuleCollider>(Vec3(0), 0.5f, 3.0f,
                                                      CapsuleCollider::Direction::Z);
                  },
                  {0, 0, 10}, {0, 0, 0}, {0, 0, 1}, {0, 0, 8.5f}, {0, 0, -1}},
        ShapeCase{"CapsuleAlongXCap",
                  [](GameObject& o) {
                      // The cap's sphere is centred at x = 3 / 2 - 0.5 = 1. The ray at x = 1.2 is
                      // 0.2 away from that, so it lands at y = sqrt(0.25 - 0.04) = sqrt(0.21).
                      o.AddComponent<CapsuleCollider>(Vec3(0), 0.5f, 3.0f,
                                                      CapsuleCollider::Direction::X);
                  },
                  {0, 0, 10}, {1.2f, 5, 10}, {0, -1, 0}, {1.2f, std::sqrt(0.21f), 10},
                  {0.2f, std::sqrt(0.21f), 0}},
        ShapeCase{"MeshRampFromAbove",
                  [](GameObject& o) { MakeRamp(o.AddComponent<MeshCollider>()); },
                  {0, 0, 0}, {1, 10, 4}, {0, -1, 0}, {1, 2, 4}, {0, 10, -5}},
        ShapeCase{"MeshRampFromBelowFacesTheRay",
                  [](GameObject& o) { MakeRamp(o.AddComponent<MeshCollider>()); },
                  {0, 0, 0}, {1, -5, 4}, {0, 1, 0}, {1, 2, 4}, {0, -10, 5}},
        ShapeCase{"MeshRampMovedAndScaled",
                  [](GameObject& o) {
                      // Under uneven scale a normal must be divided by the factors, not
                      // multiplied: (0, 10, -5) becomes (0, 5, -5), the same direction as the
                      // expected (0, 10, -10). Scaling it like a position would give (0, 20, -5).
                      o.transform().SetLocalScale({1, 2, 1});
                      MakeRamp(o.AddComponent<MeshCollider>());
                  },
                  // Twice as steep and 3 higher: y = 3 + z at z = 4.
                  {0, 3, 0}, {1, 20, 4}, {0, -1, 0}, {1, 7, 4}, {0, 10, -10}},
        ShapeCase{"MeshRampRotated",
                  [](GameObject& o) {
                      // The height now follows world x, y = x / 2, which gives 2 at x = 4. The
                      // normal turns along, from (0, 10, -5) to (-5, 10, 0).
                      o.transform().SetRotation(AboutY(90));  // local z runs along world x
                      MakeRamp(o.AddComponent<MeshCollider>());
                  },
                  {0, 0, 0}, {4, 10, 1}, {0, -1, 0}, {4, 2, 1}, {-5, 10, 0}}), testing_support::CaseName());

TEST_F(Raycasts, ReportsTheMeshTriangleHit) {
    // Two rows of two triangles each; the ray lands in the second row's second triangle.
    const auto grid = physics_test::MakeGrid(2, 2, 1, 2, [](float, float) { return 0.0f; });
    // The grid has x from -1 to 1 and rows at z = 0, 1 and 2. MakeGrid emits two triangles per
    // cell, row by row, so a triangle's index tells its cell.
    Place("grid", {0, 0, 0}).AddComponent<MeshCollider>().SetMesh(grid.positions, grid.indices);
    RaycastHit hit;
    // At x = 0.5 the diagonal of the second row is at z = 1.75, and the ray's z = 1.2 is on the
    // lower side of it.
    ASSERT_TRUE(physics.Raycast(Ray({0.5f, 1, 1.2f}, {0, -1, 0}), 10, hit));
    // Row 1 holds triangles 2 and 3; below the diagonal from (-1, 1) to (1, 2) is 3.
    EXPECT_EQ(hit.triangle_index, 3);
}

// ---- Distance limits, origins inside, triggers -------------------------------------------

TEST_F(Raycasts, MaxDistanceEndsTheRay) {
    // Size 2 puts the near face at z = 9, which the two limits below bracket by 0.01 on each side.
    Place("box", {0, 0, 10}).AddComponent<BoxCollider>(Vec3(0), Vec3(2));
    RaycastHit hit;
    const Ray ray({0, 0, 0}, {0, 0, 1});
    EXPECT_FALSE(physics.Raycast(ray, 8.99f, hit));
    EXPECT_TRUE(physics.Raycast(ray, 9.01f, hit));
    // Zero, negative and NaN limits all mean no hit, not an unlimited ray.
    EXPECT_FALSE(physics.Raycast(ray, 0, hit));
    EXPECT_FALSE(physics.Raycast(ray, -1, hit));
    EXPECT_FALSE(physics.Raycast(ray, std::numeric_limits<float>::quiet_NaN(), hit));
    // The box lies behind this ray, so even an unlimited length must not find it.
    EXPECT_FALSE(physics.Raycast(Ray({0, 0, 0}, {0, 0, -1}), kInfinity, hit));
}

TEST_F(Raycasts, LongRaysKeepTheirPrecision) {
    // An unbounded ray from far away: the distance must not suffer from a huge ray length.
    Place("box", {0, 0, 5000}).AddComponent<BoxCollider>(Vec3(0), Vec3(2));
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, hit));
    // Neighbouring floats near 5000 are about 0.0005 apart, wider than kTolerance, so this test
    // allows a hundredth instead.
    EXPECT_NEAR(hit.distance, 4999.0f, 1e-2f);
    EXPECT_NEAR(hit.point.z, 4999.0f, 1e-2f);
}

TEST_F(Raycasts, ARayStartingInsideAConvexColliderDoesNotHitIt) {
    // The box reaches from -2 to 2 around the origin. Its far wall at z = 2 is not reported
    // either, so the ray goes on to the sphere, whose near side is at 10 - 1 = 9.
    Place("cabin", {0, 0, 0}).AddComponent<BoxCollider>(Vec3(0), Vec3(4));
    Place("ahead", {0, 0, 10}).AddComponent<SphereCollider>(Vec3(0), 1.0f);
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, hit));
    EXPECT_EQ(hit.gameObject()->name(), "ahead");
    EXPECT_NEAR(hit.distance, 9, kTolerance);
}

TEST_F(Raycasts, TriggersAreHitOnlyWhenAskedFor) {
    Place("gate", {0, 0, 5}).AddComponent<BoxCollider>().SetIsTrigger(true);
    Place("wall", {0, 0, 10}).AddComponent<BoxCollider>();
    RaycastHit hit;
    const Ray ray({0, 0, 0}, {0, 0, 1});
    // The call without a trigger argument passes through the gate, although the gate is nearer
    // than the wall.
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_EQ(hit.gameObject()->name(), "wall");
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit, engine::Layers::kEverything,
                                TriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "gate");
}

// ---- RaycastAll -----------------------------------------------------------------------------

class RaycastAllHits : public PhysicsFixture {
protected:
    // The near faces lie at 9.5, 19.5, 29.5, 39.5 and 49.5 along the shared ray. Tests that add
    // objects place them between these.
    void SetUp() override {
        // Created out of distance order.
        for (int z : {30, 10, 50, 20, 40})
            Place(("box" + std::to_string(z)).c_str(), {0, 0, static_cast<float>(z)})
                .AddComponent<BoxCollider>();
    }
    // Reads just the first count entries, the ones the query reported as filled.
    std::vector<std::string> Names(const RaycastHit* hits, int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(hits[i].gameObject()->name());
        return names;
    }
    const Ray ray{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(RaycastAllHits, ReturnsEveryHitNearestFirst) {
    // Larger than the five hits, so the count shows how many were found and not how many fit.
    RaycastHit hits[8];
    const int count = physics.RaycastAll(ray, kInfinity, hits, 8);
    // Stops the test on a wrong count, so that the loop below does not compare entries that were
    // not filled.
    ASSERT_EQ(count, 5);
    EXPECT_THAT(Names(hits, count),
                testing::ElementsAre("box10", "box20", "box30", "box40", "box50"));
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(hits[i].distance, 9.5f + 10.0f * static_cast<float>(i), kTolerance);
}

TEST_F(RaycastAllHits, KeepsTheNearestWhenTheBufferIsTooSmall) {
    // Each capacity is below five, so at least one hit has to be dropped, and it must be the
    // farthest. Box30 was created first, so keeping hits in creation order would show up at
    // capacity 1.
    for (int capacity : {1, 2, 4}) {
        RaycastHit hits[5];
        const int count = physics.RaycastAll(ray, kInfinity, hits, capacity);
        std::vector<std::string> expected{"box10", "box20", "box30", "box40"};
        // Cuts the list to its first entries; for capacity 2 that leaves box10 and box20. It holds
        // four names because 4 is the largest capacity tried.
        expected.resize(static_cast<std::size_t>(capacity));
        EXPECT_EQ(count, capacity);
        EXPECT_EQ(Names(hits, count), expected) << "capacity " << capacity;
    }
    RaycastHit unused;
    // No room gives a count of 0, and so does a null buffer in the next call, even with a capacity
    // of 4.
    EXPECT_EQ(physics.RaycastAll(ray, kInfinity, &unused, 0), 0);
    EXPECT_EQ(physics.RaycastAll(ray, kInfinity, nullptr, 4), 0);
}

TEST_F(RaycastAllHits, HonoursDistanceMaskAndTriggers) {
    Place("gate", {0, 0, 15}).AddComponent<BoxCollider>().SetIsTrigger(true);
    // The new layer must count in the next query, with no step in between.
    engine::Engine::Current().FindGameObject("box30")->SetLayer(12);
    RaycastHit hits[8];
    // The query is an argument of Names, so it has finished filling hits before Names reads them.
    // The limit of 25 ends the ray before box30 at 29.5, and the gate is left out as a trigger.
    EXPECT_EQ(Names(hits, physics.RaycastAll(ray, 25, hits, 8)),
              std::vector<std::string>({"box10", "box20"}));
    EXPECT_EQ(Names(hits, physics.RaycastAll(ray, kInfinity, hits, 8, 1u << 12)),
              std::vector<std::string>({"box30"}));
    // The gate's near face is at 14.5, so it must be sorted in between 9.5 and 19.5, not added
    // after the solid hits.
    EXPECT_EQ(Names(hits, physics.RaycastAll(ray, 25, hits, 8, engine::Layers::kEverything,
                                             TriggerInteraction::Collide)),
              std::vector<std::string>({"box10", "gate", "box20"}));
}

TEST_F(RaycastAllHits, AMeshCrossedTwiceCountsOnceAtItsNearestFace) {
    // A closed box-shaped mesh around z = 25 (from 24 to 26): the ray enters and leaves it.
    const std::vector<Vec3> p{{-1, -1, 24}, {1, -1, 24}, {1, 1, 24}, {-1, 1, 24},
                              {-1, -1, 26}, {1, -1, 26}, {1, 1, 26}, {-1, 1, 26}};
    // Two triangles for each of the six sides. The ray crosses the near and far sides on the
    // diagonals their triangles share, so several triangles touch it, yet one collider may give
    // one hit.
    const std::vector<std::uint32_t> faces{0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                           3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2};
    Place("shell", {0, 0, 0}).AddComponent<MeshCollider>().SetMesh(p, faces);
    RaycastHit hits[8];
    // The limit of 35 lets in box30 at 29.5 and shuts out box40 at 39.5.
    const int count = physics.RaycastAll(ray, 35, hits, 8);
    EXPECT_THAT(Names(hits, count), testing::ElementsAre("box10", "box20", "shell", "box30"));
    ASSERT_EQ(count, 4);
    // The near side at 24 must win over the far side at 26.
    EXPECT_NEAR(hits[2].distance, 24, kTolerance);
}

// ---- Colliders that are not there ----------------------------------------------------------

struct AbsenceCase {
    const char* name;
    // Gets the engine as well, because destroying goes through it while disabling needs just the
    // object.
    std::function<void(GameObject& object, engine::Engine& engine)> remove;
    std::function<void(GameObject& object)> restore;  // empty when it cannot come back
};

void PrintTo(const AbsenceCase& c, std::ostream* out) {
    *out << c.name;
}

class RaycastAbsence : public PhysicsFixture, public ::testing::WithParamInterface<AbsenceCase> {};

TEST_P(RaycastAbsence, AColliderThatIsNotEnabledAndActiveIsNotHit) {
    const AbsenceCase& c = GetParam();
    // Gives the "ParentDeactivated" row something to switch off above the target. It stays at the
    // origin, so the target is at z = 10 either way.
    GameObject& parent = Place("parent", {0, 0, 0});
    GameObject& object = Place("target", {0, 0, 10});
    object.transform().SetParent(&parent.transform());
    object.AddComponent<BoxCollider>();
    // Stands behind the target, so once the target is gone the ray still has a hit to report and
    // the test can tell that apart from a query that fails.
    Place("backstop", {0, 0, 20}).AddComponent<BoxCollider>();
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    ASSERT_EQ(hit.gameObject(), &object);
    ASSERT_EQ(physics.ColliderCount(), 2);

    c.remove(object, engine);
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_EQ(hit.gameObject()->name(), "backstop");
    // The count drops as soon as remove returns, before the test runs any steps of its own.
    EXPECT_EQ(physics.ColliderCount(), 1);
    // Later physics steps must not bring the collider back.
    Steps(2);
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_EQ(hit.gameObject()->name(), "backstop");

    // A std::function made from nullptr is empty and tests false. The rows that destroy something
    // use this, and in those that destroy the object the reference is dangling by now and must not
    // be used.
    if (c.restore) {
        c.restore(object);
        ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
        EXPECT_EQ(hit.gameObject(), &object);
        EXPECT_EQ(physics.ColliderCount(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RaycastAbsence,
    ::testing::Values(
        AbsenceCase{"ColliderDisabled",
                    [](GameObject& o, engine::Engine&) {
                        o.GetComponent<BoxCollider>()->SetEnabled(false);
                    },
                    [](GameObject& o) { o.GetComponent<BoxCollider>()->SetEnabled(true); }},
        AbsenceCase{"ObjectDeactivated", [](GameObject& o, engine::Engine&) { o.SetActive(false); },
                    [](GameObject& o) { o.SetActive(true); }},
        AbsenceCase{"ParentDeactivated",
                    [](GameObject& o, engine::Engine&) {
                        // The target's own active flag is left alone; an inactive parent is enough
                        // to take its collider out.
                        o.transform().Parent()->gameObject().SetActive(false);
                    },
                    [](GameObject& o) { o.transform().Parent()->gameObject().SetActive(true); }},
        AbsenceCase{"DestroyedAtEndOfFrame",
                    [](GameObject& o, engine::Engine& e) {
                        // Destroy waits for the end of the frame, so the row runs one frame itself
                        // before the test looks. DestroyImmediate in the later rows needs no such
                        // step.
                        e.Destroy(o);
                        e.Step(0.02f);
                    },
                    nullptr},
        AbsenceCase{"DestroyedAtOnce",
                    [](GameObject& o, engine::Engine& e) { e.DestroyImmediate(o); }, nullptr},
        AbsenceCase{"ColliderDestroyedAtOnce",
                    [](GameObject& o, engine::Engine& e) {
                        // Removes the component and leaves its object in place.
                        e.DestroyImmediate(*o.GetComponent<BoxCollider>());
                    },
                    nullptr}),
    testing_support::CaseName());

TEST_F(Raycasts, CollidersOnATemplateAreNotInTheWorldButTheirCopiesAre) {
    // A road piece template: a ramp mesh, and a trigger box over it.
    GameObject& tpl = GameObject::Create("piece", &engine.TemplateScene());
    MakeRamp(tpl.AddComponent<MeshCollider>());
    // The box is centred 5 up and 2 high, so its top is at y = 6, above the ramp's highest point
    // of 5.
    tpl.AddComponent<BoxCollider>(Vec3(0, 5, 5), Vec3(10, 2, 10)).SetIsTrigger(true);
    // Aimed at the copy made below at z = 20: world z = 24 is z = 4 on the ramp, where its height
    // is 2.
    const Ray probe({1, 20, 24}, {0, -1, 0});
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast(probe, kInfinity, hit, engine::Layers::kEverything,
                                 TriggerInteraction::Collide));
    EXPECT_EQ(physics.ColliderCount(), 0);

    // The quaternion takes w first, so (1, 0, 0, 0) means no rotation.
    GameObject& copy = engine.Instantiate(tpl, Vec3(0, 0, 20), Quat(1, 0, 0, 0));
    EXPECT_EQ(physics.ColliderCount(), 2);
    ASSERT_TRUE(physics.Raycast(probe, kInfinity, hit));
    EXPECT_EQ(hit.collider, copy.GetComponent<MeshCollider>()) << "the copy has its own mesh";
    EXPECT_NEAR(hit.point.y, 2, kTolerance);
    // With triggers included, the downward ray meets the box's top at 6 before the ramp at 2;
    // without them the ramp was the first hit.
    ASSERT_TRUE(physics.Raycast(probe, kInfinity, hit, engine::Layers::kEverything,
                                TriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, copy.GetComponent<BoxCollider>()) << "and its trigger box";
    EXPECT_NEAR(hit.point.y, 6, kTolerance);
}

TEST_F(Raycasts, HitsReportTheAttachedRigidbody) {
    GameObject& car = Place("car", {0, 0, 10});
    auto& body = car.AddComponent<engine::Rigidbody>();
    GameObject& bumper = Place("bumper", {0, 0, 8});
    bumper.transform().SetParent(&car.transform());
    // The bumper has no body of its own, so the hit must report the one on its parent. The cone
    // further on has none above it either and reports null.
    bumper.AddComponent<BoxCollider>();
    Place("cone", {3, 0, 10}).AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, hit));
    EXPECT_EQ(hit.gameObject(), &bumper);
    EXPECT_EQ(hit.rigidbody(), &body);
    ASSERT_TRUE(physics.Raycast(Ray({3, 0, 0}, {0, 0, 1}), kInfinity, hit));
    EXPECT_EQ(hit.gameObject()->name(), "cone");
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

// ---- Moving, resizing, re-meshing -----------------------------------------------------------

TEST_F(Raycasts, MovingATransformMovesItsColliderForTheNextQuery) {
    GameObject& parent = Place("car", {0, 0, 10});
    GameObject& body = Place("body", {0, 0, 10});
    // Both stand at z = 10 in world space. The move below then puts the child at 20, which is 10
    // ahead of its parent, and the later distances build on that offset.
    body.transform().SetParent(&parent.transform());
    body.AddComponent<BoxCollider>();
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;

    body.transform().SetPosition({0, 0, 20});
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 19.5f, kTolerance);

    parent.transform().Translate({0, 0, 5});  // the child goes along
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 24.5f, kTolerance);

    parent.transform().SetLocalScale({1, 1, 3});  // the child's box is 3 long now
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    // The child sits 10 in front of the parent's origin; scaled, 30; its half length, 1.5.
    EXPECT_NEAR(hit.distance, 15 + 30 - 1.5f, kTolerance);

    // The offset is still 30 after scaling, so the child is now at -100 + 30 = -70, behind the
    // ray's origin.
    parent.transform().SetPosition({0, 0, -100});
    EXPECT_FALSE(physics.Raycast(ray, 50, hit));
}

TEST_F(Raycasts, WithoutAutomaticSyncMovesShowAfterTheStepOrAnExplicitSync) {
    physics.SetAutoSyncTransforms(false);
    GameObject& box = Place("box", {0, 0, 10});
    // The collider takes its pose when it is added, at z = 10; that is the pose queries see until
    // the next sync.
    box.AddComponent<BoxCollider>();
    const Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;

    box.transform().SetPosition({0, 0, 20});
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 9.5f, kTolerance) << "the pose must wait for a sync";
    // The physics step copies the moved transforms in, so no explicit sync is needed here.
    Steps(1);
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 19.5f, kTolerance);

    box.transform().SetPosition({0, 0, 30});
    // Brings the pose across without running a step; being static, it acts on the current world.
    Physics::SyncTransforms();
    ASSERT_TRUE(physics.Raycast(ray, kInfinity, hit));
    EXPECT_NEAR(hit.distance, 29.5f, kTolerance);
}

TEST_F(Raycasts, ShapeSettersTakeEffectAtOnce) {
    GameObject& o = Place("o", {0, 0, 10});
    auto& box = o.AddComponent<BoxCollider>();
    // The three shapes are 5 apart in y, so each ray meets just its own shape, even after the
    // resizing.
    auto& sphere = Place("s", {0, 5, 10}).AddComponent<SphereCollider>();
    auto& capsule = Place("c", {0, -5, 10}).AddComponent<CapsuleCollider>();
    RaycastHit hit;
    // Gives -1 for a miss, which no hit distance can be, so a lost shape fails the comparison
    // clearly.
    auto distance = [&](Vec3 origin) {
        return physics.Raycast(Ray(origin, {0, 0, 1}), kInfinity, hit) ? hit.distance : -1.0f;
    };
    // Half of the new length is 3, so the near face moves to 10 - 3 = 7 and the bounds run from 7
    // to 13.
    box.SetSize({1, 1, 6});
    EXPECT_NEAR(distance({0, 0, 0}), 7, kTolerance);
    EXPECT_TRUE(Near(box.bounds().Min(), {-0.5f, -0.5f, 7}));
    EXPECT_TRUE(Near(box.bounds().Max(), {0.5f, 0.5f, 13}));
    // Moves the box to z = 8 with its length kept, so the near face is at 8 - 3 = 5.
    box.SetCenter({0, 0, -2});
    EXPECT_NEAR(distance({0, 0, 0}), 5, kTolerance);
    sphere.SetRadius(2);
    EXPECT_NEAR(distance({0, 5, 0}), 8, kTolerance);
    // The centre moves to 11 while the radius stays 2, so the distance goes from 8 to 9.
    sphere.SetCenter({0, 0, 1});
    EXPECT_NEAR(distance({0, 5, 0}), 9, kTolerance);
    capsule.SetDirection(CapsuleCollider::Direction::Z);  // now 2 long along the ray
    EXPECT_NEAR(distance({0, -5, 0}), 9, kTolerance);
    capsule.SetHeight(6);
    EXPECT_NEAR(distance({0, -5, 0}), 7, kTolerance);
    capsule.SetRadius(1);  // height 6 keeps the tip 3 from the centre
    EXPECT_NEAR(distance({0, -5, 0}), 7, kTolerance);
    capsule.SetCenter({0, 0, 1});
    EXPECT_NEAR(distance({0, -5, 0}), 8, kTolerance);
    // Disabling takes the collider out of the world at once, and its bounds shrink to zero size.
    box.SetEnabled(false);
    EXPECT_EQ(box.bounds().Size(), Vec3(0)) << "no bounds outside the world";
}

class MeshRebuild : public PhysicsFixture {
protected:
    // Covers x from -5 to 5 and z from 0 to 10 in the collider's local space, in 4 by 4 cells, so
    // the probes at z = 5 land in its middle.
    static physics_test::GridMesh Flat(float height) {
        return physics_test::MakeGrid(10, 10, 4, 4, [height](float, float) { return height; });
    }
    // The ray runs from y = 50 down to -50, so a real hit cannot be -999, and a miss can be
    // checked with exact equality.
    float GroundAt(float x, float z) {
        RaycastHit hit;
        return physics.Raycast(Ray({x, 50, z}, {0, -1, 0}), 100, hit) ? hit.point.y : -999.0f;
    }
};

TEST_F(MeshRebuild, ANewMeshReplacesTheOldOneAtOnce) {
    auto& mesh = Place("segment", {0, 0, 0}).AddComponent<MeshCollider>();
    EXPECT_EQ(GroundAt(0, 5), -999.0f) << "no mesh yet";
    auto flat = Flat(0);
    ASSERT_TRUE(mesh.SetMesh(flat.positions, flat.indices));
    EXPECT_NEAR(GroundAt(0, 5), 0, kTolerance);

    // A different cell count as well as a different shape, so neither the old vertices nor the old
    // triangle count can still be in use. The height is z / 2: 2.5 at z = 5 and 4 at z = 8.
    auto hill = physics_test::MakeGrid(10, 10, 8, 8, [](float, float z) { return z * 0.5f; });
    ASSERT_TRUE(mesh.SetMesh(hill.positions, hill.indices));
    EXPECT_NEAR(GroundAt(0, 5), 2.5f, kTolerance);
    EXPECT_NEAR(GroundAt(2, 8), 4.0f, kTolerance);
    // 8 by 8 cells with two triangles each.
    EXPECT_EQ(mesh.TriangleCount(), 128);

    // Leaves the collider enabled but with nothing to hit, the same as before its first mesh; a
    // later SetMesh fills it again.
    mesh.ClearMesh();
    EXPECT_EQ(GroundAt(0, 5), -999.0f);
    ASSERT_TRUE(mesh.SetMesh(flat.positions, flat.indices));
    EXPECT_NEAR(GroundAt(0, 5), 0, kTolerance);
}

TEST_F(MeshRebuild, AMeshChangedWhileDisabledIsUsedWhenEnabledAgain) {
    auto& mesh = Place("segment", {0, 0, 0}).AddComponent<MeshCollider>();
    auto low = Flat(1);
    auto high = Flat(6);
    ASSERT_TRUE(mesh.SetMesh(low.positions, low.indices));
    mesh.SetEnabled(false);
    // Succeeds although the collider is out of the world at this point; enabling it later must
    // pick up this mesh.
    ASSERT_TRUE(mesh.SetMesh(high.positions, high.indices));
    // The old arrays are gone; the collider must not keep pointing into them.
    low = {};
    EXPECT_EQ(GroundAt(0, 5), -999.0f);
    mesh.gameObject().transform().SetPosition({0, 0, 20});  // recycled to the front of the road
    mesh.SetEnabled(true);
    // The mesh now covers z from 20 to 30, so the old place must be empty. A hit here would mean
    // the pose from before the move was still in use.
    EXPECT_EQ(GroundAt(0, 5), -999.0f);
    EXPECT_NEAR(GroundAt(0, 25), 6, kTolerance);
}

struct BadMeshCase {
    const char* name;
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    // The middle part of the logged error; the test puts the object's name before it and the note
    // about the previous mesh after it.
    const char* reason;
};

void PrintTo(const BadMeshCase& c, std::ostream* out) {
    *out << c.name;
}

class BadMeshes : public MeshRebuild, public ::testing::WithParamInterface<BadMeshCase> {};

TEST_P(BadMeshes, AreRejectedAndThePreviousMeshStays) {
    auto& mesh = Place("segment", {0, 0, 0}).AddComponent<MeshCollider>();
    // Height 2 is checked again after the rejected call, which shows that the first mesh is still
    // the one being hit.
    auto flat = Flat(2);
    ASSERT_TRUE(mesh.SetMesh(flat.positions, flat.indices));
    const BadMeshCase& c = GetParam();
    // Created after the valid mesh is set, just before the call whose message is checked.
    testing_support::LogCapture log;
    EXPECT_FALSE(mesh.SetMesh(c.positions, c.indices));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             std::string("MeshCollider on 'segment': mesh rejected, ") + c.reason +
                                 "; the previous mesh stays"))
        << (log.Entries().empty() ? "nothing logged" : log.Entries().back().message);
    // Three indices make a triangle: 4 by 4 cells give 96 indices and 32 triangles.
    EXPECT_EQ(mesh.TriangleCount(), static_cast<int>(flat.indices.size() / 3));
    EXPECT_NEAR(GroundAt(0, 5), 2, kTolerance);
}

// Each row breaks one rule. Three positions allow indices 0 to 2, so 3 is out of range; four
// indices leave one over after a full triangle; and one NaN coordinate is enough to reject the
// mesh.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadMeshes,
    ::testing::Values(BadMeshCase{"IndexOutOfRange",
                                  {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                  {0, 1, 3},
                                  "an index is out of range"},
                      BadMeshCase{"PartialTriangle",
                                  {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                  {0, 1, 2, 0},
                                  "the index count is not a multiple of three"},
                      BadMeshCase{
                          "NotFinite",
                          {{0, 0, 0}, {1, std::numeric_limits<float>::quiet_NaN(), 0}, {0, 0, 1}},
                          {0, 1, 2},
                          "a position is not finite"}),
    testing_support::CaseName());

// ---- The road -------------------------------------------------------------------------------

TEST_F(Raycasts, AGroundProbeFindsTheRoadMeshOnlyThroughTheRoadLayer) {
    const int road = physics_test::RoadLayer();
    // RoadLayer() returns whatever number "road" already has, so this fails if it was defined
    // elsewhere with another one.
    ASSERT_EQ(road, 8);
    // Cells are 2 by 2, which puts a column of vertices at x = 2 and rows at z = 74 and 76, on
    // both sides of the probe.
    const auto segment = physics_test::MakeGrid(12, 150, 6, 75, [](float x, float z) {
        return 0.02f * z + 0.1f * std::cos(x * 0.25f);  // climbing, with a crown
    });
    GameObject& object = Place("segment", {0, 0, 0}, road);
    object.AddComponent<MeshCollider>().SetMesh(segment.positions, segment.indices);
    // A car body floating above the road, on the default layer, in the probe's way.
    Place("car", {2, 3, 75}).AddComponent<BoxCollider>();

    // Along a column of vertices the mesh is exact: linear in z between two rows.
    const Ray probe({2, 10, 75}, {0, -1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(probe, 20, hit, engine::Layers::GetMask({"road"})));
    EXPECT_EQ(hit.gameObject(), &object);
    // 1.5 from the climb plus 0.1 * cos(0.5), about 0.0878, gives 1.5878. The cosine is exact here
    // because x = 2 lies on the vertex column.
    EXPECT_NEAR(hit.point.y, 0.02f * 75 + 0.1f * std::cos(0.5f), kTolerance);
    EXPECT_GT(hit.normal.y, 0.99f);

    // The inverted mask selects all layers but the road, so the probe stops at the car, which is
    // above the road.
    ASSERT_TRUE(Physics::Raycast(probe, 20, hit, ~engine::Layers::GetMask({"road"})));
    EXPECT_EQ(hit.gameObject()->name(), "car");
    // The car reaches from x = 1.5 to 2.5, so at x = -2 there is just the road below, and this
    // mask leaves it out.
    EXPECT_FALSE(Physics::Raycast(Ray({-2, 10, 75}, {0, -1, 0}), 20, hit,
                                  ~engine::Layers::GetMask({"road"})));
}

// ---- Without a world ------------------------------------------------------------------------

TEST_F(Raycasts, StaticQueriesUseTheCurrentWorldAndWarnWithoutOne) {
    Place("box", {0, 0, 10}).AddComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_EQ(PhysicsWorld::Current(), &physics);
    EXPECT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, hit));
    // Destroys the world, so the fixture's physics reference is dangling from here on; the rest of
    // the test uses just the static functions.
    world_owner.reset();
    EXPECT_EQ(PhysicsWorld::Current(), nullptr);
    testing_support::LogCapture log;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, hit));
    RaycastHit hits[2];
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, hits, 2), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Physics::Raycast with no physics world installed on the current "
                             "engine"));
    // One warning for each of the two calls, so a repeated query without a world warns again.
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 2);
}

TEST_F(Raycasts, AWorldInstalledLaterTakesInCollidersAlreadyEnabled) {
    world_owner.reset();
    Place("early", {0, 0, 10}).AddComponent<BoxCollider>();
    GameObject& off = Place("off", {0, 0, 5});
    // Nearer than "early", so if the new world took in disabled colliders, this one would be hit
    // first.
    off.AddComponent<BoxCollider>().SetEnabled(false);
    // Installing looks for enabled colliders that already exist. This world is a local variable,
    // so it is destroyed at the end of the test body, before the fixture tears down the engine.
    auto later = PhysicsWorld::Install(engine);
    EXPECT_EQ(later->ColliderCount(), 1);
    RaycastHit hit;
    // Queries go through later, because physics still refers to the world destroyed at the start
    // of the test.
    ASSERT_TRUE(later->Raycast(Ray({0, 0, 0}, {0, 0, 1}), kInfinity, hit));
    EXPECT_EQ(hit.gameObject()->name(), "early");
}

}  // namespace
