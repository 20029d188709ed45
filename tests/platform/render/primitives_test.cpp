// Procedural meshes: solid ones must be closed (every edge shared by exactly one other face,
// running the other way), face outwards (positive volume from the divergence theorem),
// carry unit normals that match their faces, and have the bounds their sizes promise.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "platform/math/matrix.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/render/mesh.h"
#include "platform/render/primitives.h"
#include "support/case_name.h"

namespace {

using namespace engine;

using Key = std::tuple<long, long, long>;

// Rounds a position to whole ten-thousandths, so 0.5 becomes 5000. Flat-shaded meshes repeat a
// corner for each face; these integer keys let the copies compare equal despite small rounding
// differences, and 0 and -0 become the same key.
Key Quantise(Vec3 p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Directed edges by position: a closed, consistently wound surface has each edge exactly once
// in each direction.
::testing::AssertionResult IsClosed(const Mesh& m) {
    std::map<std::pair<Key, Key>, int> edges;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.GetTriangles(s);
        for (std::size_t i = 0; i < t.size(); i += 3) {
            for (int e = 0; e < 3; ++e) {
                const Key a = Quantise(m.vertices()[t[i + e]]);
                // The modulo closes the triangle: after corner 2 the edge runs back to corner 0.
                const Key b = Quantise(m.vertices()[t[i + (e + 1) % 3]]);
                // A new edge starts at zero in the map, so its first use counts as 1.
                ++edges[{a, b}];
            }
        }
    }
    for (const auto& [edge, count] : edges) {
        // Looked up with find because indexing would insert missing edges into the map while it is
        // being walked. A missing reverse edge counts as 0, which means a hole.
        const auto reverse = edges.find({edge.second, edge.first});
        const int back = reverse == edges.end() ? 0 : reverse->second;
        // A count of 2 in one direction means that a face is doubled or that a neighbour is wound
        // the wrong way.
        if (count != 1 || back != 1) {
            return ::testing::AssertionFailure()
                   << "an edge is used " << count << " times one way and " << back
                   << " times the other";
        }
    }
    return ::testing::AssertionSuccess();
}

// Sum of signed tetrahedra from the origin; positive when faces point out.
float Volume(const Mesh& m) {
    // Summed in double because large positive and negative terms may cancel.
    double v = 0;
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& t = m.GetTriangles(s);
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vec3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]],
                       c = m.vertices()[t[i + 2]];
            // Faces turned towards the origin contribute negative volume, so the sum holds even
            // when the origin lies outside the solid, as in the torus's hole.
            v += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
    }
    return static_cast<float>(v);
}

::testing::AssertionResult NormalsAreUnitAndMatchFaces(const Mesh& m) {
    const auto& t = m.GetTriangles(0);
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vec3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]], c = m.vertices()[t[i + 2]];
        const Vec3 face = glm::cross(b - a, c - a);
        // Tested before normalising, since a triangle without area has no direction and would
        // divide by zero.
        if (glm::length(face) < 1e-9f)
            return ::testing::AssertionFailure() << "degenerate triangle " << i / 3;
        for (int k = 0; k < 3; ++k) {
            const Vec3 n = m.normals()[t[i + k]];
            if (std::fabs(glm::length(n) - 1.0f) > 1e-4f)
                return ::testing::AssertionFailure() << "normal of length " << glm::length(n);
            // A cosine of 0.999 allows about 2.6 degrees, so normals smoothed across coarse facets
            // fail.
            if (glm::dot(n, glm::normalize(face)) < 0.999f)
                return ::testing::AssertionFailure() << "normal disagrees with its face";
        }
    }
    return ::testing::AssertionSuccess();
}

using testing_support::PrintTo;

struct SolidCase {
    const char* name;
    // A function rather than a finished mesh, so each test builds its own when it runs.
    std::function<std::shared_ptr<Mesh>()> make;
    Vec3 min, max;
    float volume;      // exact, or the smooth shape's for faceted ones
    // A share of the volume, not an absolute amount, so large and small solids are judged alike.
    float volume_tol;  // fraction
};

// Red, green and blue all differ, so swapped channels would fail the comparison.
const Color kTint{0.2f, 0.4f, 0.6f, 1};
const float kPi_ = kPi;

// Inner box, plus a slab of thickness r on each face, quarter cylinders along the edges and
// eighth spheres at the corners.
float RoundedBoxVolume(float a, float b, float c, float r) {
    // The inner box loses r on both sides: 2 x 3 x 4 with r = 0.5 leaves 1 x 2 x 3.
    const float x = a - 2 * r, y = b - 2 * r, z = c - 2 * r;
    // For that box: 6 inside, 11 in slabs, about 4.71 in edge cylinders and 0.52 in corners,
    // together about 22.24.
    return x * y * z + 2 * r * (x * y + y * z + x * z) + kPi_ * r * r * (x + y + z) +
           4.0f / 3 * kPi_ * r * r * r;
}

// Flat-sided solids get a tight tolerance. Round ones are compared with the smooth shape, which
// their facets cannot fill: a 32-sided cylinder has about 99.4 percent of the true volume, within
// its one percent.
const SolidCase kSolids[] = {
    {"box",
     [] {
         return CreateBox({2, 3, 4}, kTint);
     },
     {-1, -1.5f, -2},
     {1, 1.5f, 2},
     24,
     1e-5f},
    {"rounded box",
     [] {
         return CreateRoundedBox({2, 3, 4}, 0.5f, 3, kTint);
     },
     {-1, -1.5f, -2},
     {1, 1.5f, 2},
     RoundedBoxVolume(2, 3, 4, 0.5f),
     0.01f},
    {"fully rounded box is a sphere",
     [] {
         // The radius is half the side, so the inner box shrinks to a point and only the corner
         // spheres remain.
         return CreateRoundedBox({2, 2, 2}, 1, 4, kTint);
     },
     {-1, -1, -1},
     {1, 1, 1},
     4.0f / 3 * kPi_,
     0.06f},
    {"sphere",
     [] { return CreateSphere(2, 24, 16, kTint); },
     {-2, -2, -2},
     {2, 2, 2},
     4.0f / 3 * kPi_ * 8,
     0.03f},
    {"icosphere",
     [] { return CreateIcosphere(1, 2, kTint); },
     {-1, -1, -1},
     {1, 1, 1},
     4.0f / 3 * kPi_,
     0.04f},
    {"cylinder",
     [] { return CreateCylinder(1, 2, 32, kTint); },
     {-1, -1, -1},
     {1, 1, 1},
     kPi_ * 2,
     0.01f},
    {"cone", [] { return CreateCone(1, 3, 32, kTint); }, {-1, 0, -1}, {1, 3, 1}, kPi_, 0.01f},
    {"ramp",
     [] {
         // A wedge is half of its 2 x 1 x 4 box, hence a volume of 4.
         return CreateRamp({2, 1, 4}, kTint);
     },
     {-1, 0, -2},
     {1, 1, 2},
     4,
     1e-5f},
    {"torus",
     [] { return CreateTorus(2, 0.5f, 32, 16, kTint); },
     {-2.5f, -0.5f, -2.5f},
     {2.5f, 0.5f, 2.5f},
     2 * kPi_* kPi_ * 2 * 0.25f,
     0.04f},
};

class Solid : public ::testing::TestWithParam<SolidCase> {};

TEST_P(Solid, IsClosedAndWoundOutwards) {
    const auto mesh = GetParam().make();
    EXPECT_TRUE(IsClosed(*mesh)) << GetParam().name;
    // The sign tells outward from inward only for a closed surface, so it goes with the check
    // above.
    EXPECT_GT(Volume(*mesh), 0) << GetParam().name;
}

TEST_P(Solid, VolumeMatchesTheShape) {
    const auto mesh = GetParam().make();
    // The sphere of radius 2 has a volume of about 33.5, so its three percent allows an error of
    // about 1.
    EXPECT_NEAR(Volume(*mesh), GetParam().volume, GetParam().volume * GetParam().volume_tol)
        << GetParam().name;
}

TEST_P(Solid, FlatShadedWithUnitNormals) {
    const auto mesh = GetParam().make();
    EXPECT_TRUE(NormalsAreUnitAndMatchFaces(*mesh)) << GetParam().name;
}

TEST_P(Solid, BoundsAndColours) {
    const auto mesh = GetParam().make();
    const float tol = 1e-4f;
    EXPECT_NEAR(glm::distance(mesh->bounds().Min(), GetParam().min), 0, tol) << GetParam().name;
    EXPECT_NEAR(glm::distance(mesh->bounds().Max(), GetParam().max), 0, tol) << GetParam().name;
    // Sizes are compared first, because with no colours at all the loop below would pass without
    // testing anything.
    ASSERT_EQ(mesh->colors().size(), mesh->vertices().size());
    for (const Color& c : mesh->colors())
        ASSERT_EQ(c, kTint);
}

INSTANTIATE_TEST_SUITE_P(Primitives, Solid, ::testing::ValuesIn(kSolids),
                         testing_support::CaseName());

TEST(Primitives, PlaneIsAnUpFacingGrid) {
    const auto plane = CreatePlane({10, 20}, 4, 8, kTint);
    // Four by eight cells have 5 x 9 corners, and neighbouring cells share them. Sharing works
    // here because all the normals are equal.
    EXPECT_EQ(plane->vertexCount(), 5 * 9);
    EXPECT_EQ(plane->TriangleCount(), 4 * 8 * 2);
    EXPECT_EQ(plane->bounds().Min(), Vec3(-5, 0, -10));
    EXPECT_EQ(plane->bounds().Max(), Vec3(5, 0, 10));
    EXPECT_TRUE(NormalsAreUnitAndMatchFaces(*plane));
    for (const Vec3& n : plane->normals())
        EXPECT_EQ(n, Vec3(0, 1, 0));
    // Its area, from the faces themselves.
    float area = 0;
    const auto& t = plane->GetTriangles(0);
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vec3 a = plane->vertices()[t[i]];
        // Half the length of the cross product is a triangle's area: 64 triangles of 3.125 each
        // make the 200 of a 10 by 20 plane.
        area += 0.5f * glm::length(glm::cross(plane->vertices()[t[i + 1]] - a,
                                              plane->vertices()[t[i + 2]] - a));
    }
    EXPECT_NEAR(area, 200, 1e-3f);
}

TEST(Primitives, TooFewSegmentsStillMakeASolid) {
    // Each count is too small to enclose a volume or form a round shape, so the builders have to
    // raise it themselves.
    for (const auto& mesh :
         {CreateSphere(1, 0, 0, kTint), CreateCylinder(1, 1, 1, kTint), CreateCone(1, 1, 2, kTint),
          CreateTorus(1, 0.2f, 1, 1, kTint), CreateRoundedBox({1, 1, 1}, 0.2f, 0, kTint)}) {
        EXPECT_TRUE(IsClosed(*mesh)) << mesh->name();
        EXPECT_GT(Volume(*mesh), 0) << mesh->name();
    }
}

TEST(CombineMeshes, MovesEachPartAndKeepsItsFacesOutward) {
    const auto box = CreateBox({1, 1, 1}, kTint);
    const auto cone = CreateCone(0.5f, 1, 8, Color::Red);
    const CombineInstance parts[] = {
        {box.get(), TRS({0, 0.5f, 0}, QuatIdentity(), Vec3(1)), -1},
        {cone.get(), TRS({3, 0, 0}, Euler(0, 30, 0), Vec3(2)), -1},
        // A mirrored copy: its winding must be turned back.
        {box.get(), TRS({-3, 0, 0}, QuatIdentity(), Vec3(-1, 1, 1)), -1},
    };
    const auto merged = CombineMeshes(parts);
    EXPECT_EQ(merged->subMeshCount(), 1);
    EXPECT_EQ(merged->vertexCount(), 2 * box->vertexCount() + cone->vertexCount());
    // Each unit box adds 1, and scaling the cone by 2 multiplies its volume by 8. A mirrored box
    // left inside out would add -1 instead.
    EXPECT_NEAR(Volume(*merged), 1 + 8 * Volume(*cone) + 1, 1e-3f);
    EXPECT_TRUE(NormalsAreUnitAndMatchFaces(*merged));
    // The mirrored box is centred at -3 with a half width of 0.5; below, the cone of height 1
    // reaches 2 after scaling.
    EXPECT_NEAR(merged->bounds().Min().x, -3.5f, 1e-5f);
    EXPECT_NEAR(merged->bounds().Max().y, 2.0f, 1e-5f);
    // Parts are appended in order, so this index is the cone's first vertex.
    EXPECT_EQ(merged->colors()[box->vertexCount()], Color::Red);

    const auto separate = CombineMeshes(parts, false);
    // With false each part keeps a submesh of its own, in the order given, so submesh 1 is the
    // cone.
    EXPECT_EQ(separate->subMeshCount(), 3);
    EXPECT_EQ(separate->GetTriangles(1).size(), cone->GetTriangles(0).size());
}

}  // namespace

#include "platform/render/mesh_renderer.h"
#include "platform/render/shape_renderer.h"
#include "support/engine_fixture.h"

namespace {

class Shapes : public testing_support::EngineFixture {};

TEST_F(Shapes, EachShapeBuildsAColouredMeshAndARendererWhenItWakes) {
    using S = engine::ShapeRenderer::Shape;
    for (S shape : {S::Box, S::RoundedBox, S::Sphere, S::Icosphere, S::Cylinder, S::Cone, S::Plane,
                    S::Ramp, S::Torus}) {
        engine::GameObject& o = engine::GameObject::Create("shape");
        // Inactive while it is set up: the component builds its mesh on waking, so shape, size and
        // colour must be in place before SetActive(true).
        o.SetActive(false);
        auto& s = o.AddComponent<engine::ShapeRenderer>();
        s.shape = shape;
        s.size = {2, 3, 4};
        s.color = engine::Color{0.5f, 0.25f, 1, 1};
        o.SetActive(true);
        // Stops the test here, since the next lines would dereference a null mesh.
        ASSERT_NE(s.BuiltMesh(), nullptr);
        EXPECT_GT(s.BuiltMesh()->vertexCount(), 0) << static_cast<int>(shape);
        ASSERT_FALSE(s.BuiltMesh()->colors().empty());
        EXPECT_FLOAT_EQ(s.BuiltMesh()->colors()[0].g, 0.25f);
        ASSERT_NE(o.GetComponent<engine::MeshRenderer>(), nullptr);
        // The filter holds the very mesh that the shape built, not a copy.
        EXPECT_EQ(o.GetComponent<engine::MeshFilter>()->sharedMesh(), s.BuiltMesh());
    }
}

// Sets up the shape while its object is inactive, as above. The reference belongs to the game
// object and is valid only until that is destroyed.
engine::ShapeRenderer& MakeShape(engine::Color color, float radius = 0.5f) {
    engine::GameObject& o = engine::GameObject::Create("shape");
    o.SetActive(false);
    auto& s = o.AddComponent<engine::ShapeRenderer>();
    s.shape = engine::ShapeRenderer::Shape::Icosphere;
    s.radius = radius;
    s.color = color;
    o.SetActive(true);
    return s;
}

TEST_F(Shapes, AlikeShapesShareOneMeshAndADifferenceBuildsItsOwn) {
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
    engine::ShapeRenderer& a = MakeShape(grey);
    engine::ShapeRenderer& b = MakeShape(grey);
    EXPECT_EQ(a.BuiltMesh(), b.BuiltMesh());
    // Blue differs by 0.1, which is enough for a mesh of its own because the colour is stored in
    // the vertices.
    EXPECT_NE(MakeShape(engine::Color{0.5f, 0.5f, 0.6f, 1}).BuiltMesh(), a.BuiltMesh());
    EXPECT_NE(MakeShape(grey, 0.6f).BuiltMesh(), a.BuiltMesh());

    // Once no shape holds it, the mesh goes; the next alike shape builds a new one.
    std::weak_ptr<engine::Mesh> old = a.BuiltMesh();
    // Here engine is the fixture's object; engine:: before a name still finds the namespace.
    // Destruction is immediate, so both references to the mesh are gone before the next check.
    engine.DestroyImmediate(a.gameObject());
    engine.DestroyImmediate(b.gameObject());
    // The weak pointer keeps nothing alive, so this proves that whatever lets shapes share a mesh
    // does not own it.
    EXPECT_TRUE(old.expired());
    // The same settings again, so a stale entry for the expired mesh would show here as a null or
    // empty mesh.
    engine::ShapeRenderer& c = MakeShape(grey);
    ASSERT_NE(c.BuiltMesh(), nullptr);
    EXPECT_GT(c.BuiltMesh()->vertexCount(), 0);
}

}  // namespace
