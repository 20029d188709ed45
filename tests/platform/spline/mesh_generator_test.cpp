// The mesh-generator base: bending source meshes along splines, clipping, rebuild decisions
// and buffer reuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/math/rotation.h"
#include "platform/math/scalar.h"
#include "platform/spline/mesh_generator.h"
#include "spline_test_helpers.h"
#include "support/allocation_counter.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::MeshBuffer;
using engine::MeshChannel;
using engine::MeshDefinition;
using engine::MeshGenerator;
using engine::SplineComputer;
using engine::SplinePoint;
using engine::SplineSample;
using engine::Vec2;
using engine::Vec3;
using spline_test::Arc;
using spline_test::LinePoints;
using spline_test::VecNear;

// A box x in -halfWidth..halfWidth, y in 0..height, z in 0..length, cut into `rows` slices
// along z: four vertices per slice (the corners of the cross-section), quads between slices on
// all four sides. Normals point out of the side each vertex is listed for: +y on top.
MeshBuffer Box(float halfWidth, float height, float length, int rows) {
    // The result holds (rows + 1) * 4 vertices and rows * 24 indices, so Box(1, 0.5, 4, 40) has
    // 164 and 960. `rows` must be positive, because both z and v divide by it.
    MeshBuffer m;
    for (int r = 0; r <= rows; ++r) {
        const float z = length * static_cast<float>(r) / static_cast<float>(rows);
        const float v = static_cast<float>(r) / static_cast<float>(rows);
        // The bend test relies on this corner order: vertex i belongs to slice i / 4 and corner i
        // % 4, going from bottom left (0) through bottom right (1) and top right (2) to top left
        // (3).
        m.positions.insert(m.positions.end(),
                           {Vec3(-halfWidth, 0, z), Vec3(halfWidth, 0, z),
                            Vec3(halfWidth, height, z), Vec3(-halfWidth, height, z)});
        m.normals.insert(m.normals.end(),
                         {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0)});
        m.uvs.insert(m.uvs.end(), {Vec2(0, v), Vec2(1, v), Vec2(1, v), Vec2(0, v)});
    }
    m.subMeshes.resize(1);
    for (int r = 0; r < rows; ++r) {
        for (int side = 0; side < 4; ++side) {
            // The modulo closes the ring round the cross-section: for side 3, b is corner 0 of the
            // same slice, so the last wall joins top left to bottom left.
            const int a = r * 4 + side, b = r * 4 + (side + 1) % 4;
            // Adding 4 to an index reaches the same corner one slice further on. For r = 0 and
            // side = 0 the quad becomes the triangles (0, 4, 1) and (1, 4, 5).
            m.subMeshes[0].insert(m.subMeshes[0].end(), {a, a + 4, b, b, a + 4, b + 4});
        }
    }
    m.GatherTriangles();
    return m;
}

// A flat strip 2 wide, 3 long, one quad, with an up normal: the road piece in small.
MeshBuffer Strip(float length = 3.0f) {
    MeshBuffer m;
    m.positions = {Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(-1, 0, length), Vec3(1, 0, length)};
    m.normals.assign(4, Vec3(0, 1, 0));
    m.uvs = {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)};
    // The winding agrees with the up normals: (v2 - v0) x (v1 - v0) is (0, 0, length) x (2, 0, 0)
    // = (0, 2 * length, 0).
    m.triangles = {0, 2, 1, 1, 2, 3};
    return m;
}

// Puts a spline and a generator on one object; the tests then add channels and build with
// RebuildImmediate or by running frames. The pointers in Segment are plain handles to things made
// through GameObject::Create, so the tests do not delete them.
class GeneratorTest : public testing_support::EngineFixture {
protected:
    struct Segment {
        GameObject* object;
        SplineComputer* spline;
        MeshGenerator* generator;
    };
    // SetSpline is not called here, so the generator has to find the spline beside it. G may be a
    // subclass; it is handed back as a MeshGenerator pointer, and a test that needs the subclass
    // casts it back.
    template <class G = MeshGenerator>
    Segment MakeSegment(const std::vector<SplinePoint>& points) {
        GameObject& object = GameObject::Create("segment");
        auto& spline = object.AddComponent<SplineComputer>();
        spline.SetPoints(points);
        auto& generator = object.AddComponent<G>();
        return {&object, &spline, &generator};
    }
    // Being static, it takes the fixture as an argument. The size goes on both points, so it is
    // the same along the whole line: at size 2 a strip edge at x = 1 lands at x = 2.
    static Segment Line(GeneratorTest& t, float length, float size = 1.0f) {
        std::vector<SplinePoint> points = LinePoints(Vec3(0), Vec3(0, 0, 1), {0, length});
        for (auto& p : points)
            p.size = size;
        return t.MakeSegment(points);
    }
};

TEST_F(GeneratorTest, FindsTheSplineOnItsObject) {
    Segment s = Line(*this, 10);
    EXPECT_EQ(s.generator->Spline(), s.spline);
}

// Vertices very close in z share a group: 1.5 and 1.50001 fall together, while the length still
// reaches the farther one, 1.50001 - (-1.5) = 3.00001.
TEST(MeshDefinitionTest, GroupsVerticesByTheirPositionAlongZ) {
    MeshBuffer m;
    // Authored centred on z: groups measure from the mesh's start.
    m.positions = {Vec3(0, 0, 1.5f), Vec3(1, 0, -1.5f), Vec3(2, 0, 0.0f), Vec3(3, 0, -1.5f),
                   Vec3(4, 0, 1.50001f)};
    const MeshDefinition d(m);
    EXPECT_FLOAT_EQ(d.Length(), 3.00001f);
    ASSERT_EQ(d.Groups().size(), 3u);
    // Groups come in ascending z, not in vertex order, so the two vertices at z = -1.5 lead.
    // Inside a group the indices keep the order of the source.
    EXPECT_EQ(d.Groups()[0].indices, (std::vector<int>{1, 3}));
    EXPECT_EQ(d.Groups()[1].indices, (std::vector<int>{2}));
    EXPECT_EQ(d.Groups()[2].indices, (std::vector<int>{0, 4}));
    EXPECT_FLOAT_EQ(d.Groups()[0].position, 0.0f);
    EXPECT_FLOAT_EQ(d.Groups()[1].position, 1.5f);
    EXPECT_NEAR(d.Groups()[1].fraction, 0.5f, 1e-5f);
    EXPECT_NEAR(d.Groups()[2].fraction, 1.0f, 1e-5f);
}

TEST_F(GeneratorTest, BendsABoxRoundAQuarterCircle) {
    const Arc arc{20.0f, 90.0};
    Segment s = MakeSegment(arc.Points(17));
    MeshChannel& channel = s.generator->AddChannel("box");
    // With a count of one, the 4-unit box is stretched over the whole arc, about 31.4 units. Its
    // 40 slices then fall 90 / 40 = 2.25 degrees apart.
    channel.count = 1;
    channel.AddMesh(Box(1.0f, 0.5f, 4.0f, 40));
    s.generator->RebuildImmediate();

    const MeshBuffer& out = s.generator->Output();
    ASSERT_EQ(out.VertexCount(), 41 * 4);
    for (int i = 0; i < out.VertexCount(); ++i) {
        SCOPED_TRACE(i);
        const int row = i / 4, corner = i % 4;
        const Vec3 p = out.positions[static_cast<std::size_t>(i)];
        // Source x = +1 is on the right, which is the inside of this right-hand turn.
        const float x = (corner == 1 || corner == 2) ? 1.0f : -1.0f;
        const float y = corner >= 2 ? 0.5f : 0.0f;
        // Corners at x = 1 should lie at radius 20 - 1 = 19 and those at x = -1 at 21. The radius
        // is measured horizontally, so the height needs its own check.
        EXPECT_NEAR(arc.HorizontalRadiusOf(p), arc.radius - x, 5e-3f);
        EXPECT_NEAR(p.y, y, 1e-4f);
        EXPECT_NEAR(arc.AngleOf(p), 90.0 * row / 40.0, 0.02);
    }
    // Top normals point up, outer side normals point away from the centre.
    const Vec3 top = out.normals[2 + 4 * 20];
    // Index 2 + 4 * 20 is corner 2 of slice 20, halfway round the bend. Box gives that corner the
    // +y normal, which a level bend must leave alone.
    EXPECT_TRUE(VecNear(top, Vec3(0, 1, 0), 1e-4f));
    // Corner 3 carries the -x normal, and -x is the outside of the turn. Its y is dropped so that
    // the expected direction is horizontal.
    const Vec3 outer_point = out.positions[3 + 4 * 20];
    const Vec3 outward = glm::normalize(Vec3(outer_point.x, 0, outer_point.z) - arc.Center());
    EXPECT_TRUE(VecNear(out.normals[3 + 4 * 20], outward, 2e-3f));
    EXPECT_EQ(out.triangles.size(), 40u * 4 * 6);
}

TEST_F(GeneratorTest, LaysAsManyPiecesAsFitAtTheirOwnLength) {
    struct Case {
        float lineLength;
        int pieces;
    };
    // The count is the line length over 3, rounded to the nearest whole number but at least one:
    // 31 / 3 = 10.33 gives 10, 31.6 / 3 = 10.53 gives 11, and 1 / 3 still gives one piece,
    // squeezed to a third of its length.
    for (const Case c : {Case{30, 10}, Case{31, 10}, Case{31.6f, 11}, Case{1, 1}}) {
        SCOPED_TRACE(c.lineLength);
        Segment s = Line(*this, c.lineLength);
        s.generator->AddChannel("road").AddMesh(Strip(3.0f));
        s.generator->RebuildImmediate();
        const MeshBuffer& out = s.generator->Output();
        ASSERT_EQ(out.VertexCount(), 4 * c.pieces);
        // Each piece gets an equal share, ending exactly at the end of the spline.
        const float share = c.lineLength / static_cast<float>(c.pieces);
        // For the 31-unit line the share is 3.1, so piece 3 runs from 9.3 to 12.4. Vertex 4 * k is
        // on the near edge of a piece and 4 * k + 3 on its far edge, so these checks also rule out
        // gaps between pieces.
        for (int k = 0; k < c.pieces; ++k) {
            EXPECT_NEAR(out.positions[4 * k].z, share * k, 1e-3f);
            EXPECT_NEAR(out.positions[4 * k + 3].z, share * (k + 1), 1e-3f);
        }
        EXPECT_EQ(out.triangles.size(), 6u * c.pieces);
        // The indices of a piece must be shifted by the vertices laid before it. Unshifted copies
        // would pass the size check above but stop at index 3.
        EXPECT_EQ(*std::max_element(out.triangles.begin(), out.triangles.end()),
                  out.VertexCount() - 1);
    }
}

TEST_F(GeneratorTest, ClipRangeKeepsToPartOfTheSpline) {
    Segment s = Line(*this, 100);
    MeshGenerator& g = *s.generator;
    // The line is 100 long, so this keeps z = 25 to z = 75, a stretch of 50 units.
    g.clipFrom = 0.25;
    g.clipTo = 0.75;
    MeshChannel& channel = g.AddChannel("road");
    channel.count = 1;
    channel.AddMesh(Strip());
    g.RebuildImmediate();

    const MeshBuffer& out = g.Output();
    EXPECT_NEAR(out.positions[0].z, 25.0f, 1e-3f);
    EXPECT_NEAR(out.positions[3].z, 75.0f, 1e-3f);

    // Percents of the generator run over the clipped stretch.
    EXPECT_TRUE(VecNear(g.Evaluate(0.0).position, Vec3(0, 0, 25), 1e-3f));
    EXPECT_TRUE(VecNear(g.Evaluate(0.5).position, Vec3(0, 0, 50), 1e-3f));
    EXPECT_EQ(g.Evaluate(0.5).percent, 0.5);
    EXPECT_NEAR(g.CalculateLength(), 50.0, 1e-3);
    double moved = 0;
    // Percent 0.8 is 40 units into the stretch, so just 10 of the 30 units asked for remain. The
    // result stops at 1.0 and `moved` reports what was covered.
    EXPECT_EQ(g.Travel(0.8, 30, engine::SplineDirection::Forward, moved), 1.0);
    EXPECT_NEAR(moved, 10.0, 1e-6);
    // Distances count against the clipped length: 5 / 50 = 0.1, where the full spline would give
    // 0.05.
    EXPECT_NEAR(g.Travel(0.5, 5, engine::SplineDirection::Backward), 0.4, 1e-9);
    // The foot is at z = 40, so the percent is (40 - 25) / 50 = 0.3. The next point, at z = 10,
    // lies before the stretch and is held at its start.
    EXPECT_NEAR(g.Project(Vec3(3, 0, 40)).percent, 0.3, 1e-5);
    EXPECT_EQ(g.Project(Vec3(0, 0, 10)).percent, 0.0);
    EXPECT_NEAR(g.ClipPercent(0.5), 0.5, 1e-12);
    // ClipPercent turns a generator percent into a spline percent, here 0.25 + 1.0 * 0.5 = 0.75,
    // and UnclipPercent goes back. The middle of this range maps onto itself, so the ends are what
    // tell the mapping from no mapping.
    EXPECT_NEAR(g.ClipPercent(1.0), 0.75, 1e-12);
    EXPECT_NEAR(g.UnclipPercent(0.25), 0.0, 1e-12);

    // The clipped samples cover just the stretch, from its start to its end.
    const auto& samples = g.ClippedSamples();
    ASSERT_GE(samples.size(), 2u);
    EXPECT_EQ(samples.front().percent, 0.0);
    EXPECT_EQ(samples.back().percent, 1.0);
    EXPECT_TRUE(VecNear(samples.front().position, Vec3(0, 0, 25), 1e-3f));
    EXPECT_TRUE(VecNear(samples.back().position, Vec3(0, 0, 75), 1e-3f));
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_GT(samples[i].percent, samples[i - 1].percent);

    // An inverted range is empty.
    g.clipFrom = 0.6;
    g.clipTo = 0.4;
    g.RebuildImmediate();
    EXPECT_EQ(g.CalculateLength(), 0.0);
    // One sample is left here, whereas a generator whose spline was destroyed is expected to have
    // none.
    EXPECT_EQ(g.ClippedSampleCount(), 1);
}

TEST_F(GeneratorTest, ChannelAndGeneratorPlacement) {
    // On a line along +z at size 2: right is +x, normal +y.
    struct Case {
        const char* name;
        std::function<void(MeshGenerator&, MeshChannel&)> setup;
        Vec3 left, right;  // where the strip's source (-1, 0, 0) and (1, 0, 0) land
    };
    // Offsets and scales are multiplied by the point size of 2 as well. Channel offset (1, 0.5)
    // becomes (2, 1), taking the left edge from -2 to 0 and up by 1; a scale of 3 puts the edges
    // at 3 * 2 = 6 either side.
    const Case cases[] = {
        {"plain", [](MeshGenerator&, MeshChannel&) {}, Vec3(-2, 0, 0), Vec3(2, 0, 0)},
        {"channel offset", [](MeshGenerator&, MeshChannel& c) { c.offset = Vec2(1, 0.5f); },
         Vec3(0, 1, 0), Vec3(4, 1, 0)},
        {"generator offset", [](MeshGenerator& g, MeshChannel&) { g.offset = Vec3(-1, 0, 0); },
         Vec3(-4, 0, 0), Vec3(0, 0, 0)},
        {"channel scale", [](MeshGenerator&, MeshChannel& c) { c.scale = Vec3(3, 1, 1); },
         Vec3(-6, 0, 0), Vec3(6, 0, 0)},
        {"minimum scale",
         [](MeshGenerator&, MeshChannel& c) {
             c.scale = Vec3(0.1f, 1, 1);
             // The minimum wins in x, 0.5 over 0.1, and 0.5 * 2 puts the edges at -1 and 1.
             c.minScale = Vec3(0.5f, 0, 1);
         },
         Vec3(-1, 0, 0), Vec3(1, 0, 0)},
        // A quarter turn about the direction carries right onto up.
        {"generator rotation", [](MeshGenerator& g, MeshChannel&) { g.rotation = 90; },
         Vec3(0, -2, 0), Vec3(0, 2, 0)},
        {"channel rotation", [](MeshGenerator&, MeshChannel& c) { c.rotation = -90; },
         Vec3(0, 2, 0), Vec3(0, -2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh segment for each case keeps one setup from leaking into the next.
        Segment s = Line(*this, 30, 2.0f);
        MeshChannel& channel = s.generator->AddChannel("strip");
        channel.count = 1;
        channel.AddMesh(Strip());
        c.setup(*s.generator, channel);
        s.generator->RebuildImmediate();
        const MeshBuffer& out = s.generator->Output();
        EXPECT_TRUE(VecNear(out.positions[0], c.left, 1e-4f));
        EXPECT_TRUE(VecNear(out.positions[1], c.right, 1e-4f));
        EXPECT_TRUE(VecNear(out.positions[3], c.right + Vec3(0, 0, 30), 1e-3f));
    }
}

TEST_F(GeneratorTest, NormalsStayPerpendicularToTheStretchedSurface) {
    // A ramp 1 long rising 1 (normal (0, 1, -1) / sqrt 2), laid along 10 units at twice the
    // height: it rises 2 over 10, so its surface normal is along (0, 10, -2).
    MeshBuffer ramp;
    ramp.positions = {Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(-1, 1, 1), Vec3(1, 1, 1)};
    const float h = std::sqrt(0.5f);
    ramp.normals.assign(4, Vec3(0, h, -h));
    ramp.triangles = {0, 2, 1, 1, 2, 3};
    Segment s = Line(*this, 10);
    MeshChannel& channel = s.generator->AddChannel("ramp");
    channel.count = 1;
    // Length is stretched by 10 and height by 2. A normal must be divided by the stretch: (0, 1 /
    // 2, -1 / 10) points along (0, 10, -2), while scaling it like a position would give (0, 2,
    // -10). The x scale has no effect, as this normal has no x part.
    channel.scale = Vec3(3, 2, 1);
    channel.AddMesh(ramp);
    s.generator->RebuildImmediate();
    const MeshBuffer& out = s.generator->Output();
    // Taken from the output positions, with the edges in the winding order of the first triangle,
    // so the normals are held against the geometry that was really laid.
    const Vec3 surface = glm::normalize(
        glm::cross(out.positions[2] - out.positions[0], out.positions[1] - out.positions[0]));
    EXPECT_TRUE(VecNear(surface, glm::normalize(Vec3(0, 10, -2)), 1e-4f));
    for (const Vec3& n : out.normals)
        EXPECT_TRUE(VecNear(n, surface, 1e-4f));
}

TEST_F(GeneratorTest, ChannelKeysVaryThePlacementAlongTheStretch) {
    Segment s = Line(*this, 40);
    MeshChannel& channel = s.generator->AddChannel("strip");
    channel.count = 4;
    channel.AddMesh(Strip());
    channel.keys = {{0.0, Vec2(0), Vec3(1), 0}, {1.0, Vec2(0, 2), Vec3(3, 1, 1), 0}};
    s.generator->RebuildImmediate();
    const MeshBuffer& out = s.generator->Output();
    // Piece k spans percents k/4 .. (k+1)/4; its start vertices see the keys blended there.
    for (int k = 0; k < 4; ++k) {
        // For k = 2, t is 0.5 and the near right vertex, index 9, is expected at (1 + 2 * 0.5, 2 *
        // 0.5, 20) = (2, 1, 20).
        const float t = k / 4.0f;
        const float width = 1.0f + 2.0f * t;
        EXPECT_TRUE(VecNear(out.positions[4 * k + 1], Vec3(width, 2.0f * t, 10.0f * k), 1e-3f));
    }
    // Vertex 15 is the far right corner of the last piece, at percent 1, and shows the last key in
    // full. Keys blended once per piece would leave it at the values for 0.75.
    EXPECT_TRUE(VecNear(out.positions[15], Vec3(3, 2, 40), 1e-3f));
}

TEST_F(GeneratorTest, CustomNormalBanksThePiece) {
    Segment s = Line(*this, 30);
    MeshChannel& channel = s.generator->AddChannel("strip");
    channel.count = 1;
    channel.AddMesh(Strip());
    channel.overrideNormal = true;
    // Unit length (0.36 + 0.64 = 1) and perpendicular to the line's +z, so it can be used
    // unchanged. Crossed with (0, 0, 1) it gives the right vector (0.8, -0.6, 0).
    channel.customNormal = Vec3(0.6f, 0.8f, 0);
    s.generator->RebuildImmediate();
    const MeshBuffer& out = s.generator->Output();
    for (const Vec3& n : out.normals)
        EXPECT_TRUE(VecNear(n, Vec3(0.6f, 0.8f, 0), 1e-5f));
    // Across the piece now runs along right = normal x direction.
    EXPECT_TRUE(VecNear(out.positions[1], Vec3(0.8f, -0.6f, 0), 1e-5f));
    EXPECT_TRUE(VecNear(out.positions[0], Vec3(-0.8f, 0.6f, 0), 1e-5f));
}

TEST_F(GeneratorTest, MaterialsColoursAndUvs) {
    std::vector<SplinePoint> points = LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 30});
    points[0].color = Color::Red;
    points[1].color = Color::Blue;
    Segment s = MakeSegment(points);
    MeshGenerator& g = *s.generator;
    g.uvScale = Vec2(2, 1);
    g.uvOffset = Vec2(0.5f, 0);

    MeshBuffer two_materials = Strip();
    // One triangle for each material. The flat list is cleared so that the sub-meshes are the one
    // source of faces.
    two_materials.subMeshes = {{0, 2, 1}, {1, 2, 3}};
    two_materials.triangles.clear();
    MeshChannel& kept = g.AddChannel("kept");
    kept.count = 1;
    kept.AddMesh(two_materials);
    kept.uvScale = Vec2(1, 3);
    MeshChannel& forced = g.AddChannel("forced");
    forced.count = 1;
    forced.AddMesh(two_materials);
    forced.overrideMaterialId = 2;
    g.RebuildImmediate();

    const MeshBuffer& out = g.Output();
    ASSERT_EQ(out.VertexCount(), 8);
    ASSERT_EQ(out.subMeshes.size(), 3u);
    EXPECT_EQ(out.subMeshes[0], (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(out.subMeshes[1], (std::vector<int>{1, 2, 3}));
    // The override gathers both source sub-meshes into output sub-mesh 2. The indices start at 4
    // because the first channel's four vertices come before them.
    EXPECT_EQ(out.subMeshes[2], (std::vector<int>{4, 6, 5, 5, 6, 7}));
    EXPECT_EQ(out.triangles.size(), 12u);

    EXPECT_EQ(out.colors[0], Color::Red);
    EXPECT_EQ(out.colors[3], Color::Blue);
    // Source uv (1, 1) -> (1 * 2 * 1, 1 * 1 * 3) + (0.5, 0) on the first channel.
    EXPECT_NEAR(out.uvs[3].x, 2.5f, 1e-6f);
    EXPECT_NEAR(out.uvs[3].y, 3.0f, 1e-6f);
    // Vertex 7 is the same source corner on the second channel, which sets no uv scale of its own:
    // v stays 1, so the first channel's factor of 3 does not carry over.
    EXPECT_NEAR(out.uvs[7].y, 1.0f, 1e-6f);
}

// ---- Rebuild decisions, frame by frame. ----

TEST_F(GeneratorTest, RebuildsOnceAfterEachChangeAndOtherwiseNot) {
    Segment s = Line(*this, 30);
    GameObject& other = GameObject::Create("other");
    auto& other_spline = other.AddComponent<SplineComputer>();
    other_spline.SetPoints(LinePoints(Vec3(5, 0, 0), Vec3(0, 0, 1), {0, 12}));
    s.generator->AddChannel("road").AddMesh(Strip());
    Frames(1);
    EXPECT_EQ(s.generator->BuildCount(), 1);
    Frames(5);
    EXPECT_EQ(s.generator->BuildCount(), 1);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes pile up and are not undone, so later builds still have the offset, the rotation
    // and the clip. Order matters for the last two: the points of other_spline count once
    // SetSpline has chosen it.
    const Change changes[] = {
        {"a point moved", [&] { s.spline->SetPoint(1, SplinePoint{Vec3(0, 0, 33)}); }},
        {"the object moved", [&] { s.object->transform().SetPosition(Vec3(0, 0, 9)); }},
        {"generator offset", [&] { s.generator->offset = Vec3(0, 1, 0); }},
        {"generator rotation", [&] { s.generator->rotation = 15; }},
        {"uv scale", [&] { s.generator->uvScale = Vec2(4, 4); }},
        {"clip range", [&] { s.generator->clipTo = 0.5; }},
        {"a channel", [&] { s.generator->GetChannel(0).uvOffset = Vec2(1, 0); }},
        {"asked", [&] { s.generator->Rebuild(); }},
        {"another spline", [&] { s.generator->SetSpline(&other_spline); }},
        {"that spline's points", [&] { other_spline.AddPoint(SplinePoint{Vec3(5, 0, 20)}); }},
    };
    int builds = 1;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        Frames(1);
        // One more build is expected in the frame after a change and none in the three idle frames
        // that follow. This catches a missed change, a double build and a change that stays
        // pending.
        EXPECT_EQ(s.generator->BuildCount(), ++builds);
        Frames(3);
        EXPECT_EQ(s.generator->BuildCount(), builds);
    }
    // The last build laid the strip along the other spline (turned by 15 degrees).
    EXPECT_NEAR(s.generator->Output().positions[0].x, 5.0f - std::cos(15.0f * engine::kDeg2Rad),
                1e-4f);

    // Changes to the spline it no longer uses do not matter.
    s.spline->SetPoint(0, SplinePoint{Vec3(1, 1, 1)});
    Frames(2);
    EXPECT_EQ(s.generator->BuildCount(), builds);
}

TEST_F(GeneratorTest, FramesWithoutChangesDoNotAllocate) {
    Segment s = MakeSegment(Arc{30.0f, 120.0}.Points(8));
    s.generator->AddChannel("road").AddMesh(Box(4.5f, 0.2f, 3.0f, 4));
    // The first build may allocate, so it has to be over before the window opens.
    Frames(2);
    testing_support::AllocationWindow window;
    Frames(60);
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_EQ(s.generator->BuildCount(), 1);
}

TEST_F(GeneratorTest, ADestroyedSplineLeavesAnEmptyMesh) {
    // The spline sits on an object of its own, so that destroying it leaves the generator alive to
    // react. That is also why SetSpline is needed here.
    GameObject& holder = GameObject::Create("path");
    auto& spline = holder.AddComponent<SplineComputer>();
    spline.SetPoints(LinePoints(Vec3(0), Vec3(0, 0, 1), {0, 30}));
    auto& generator = GameObject::Create("mesh").AddComponent<MeshGenerator>();
    generator.SetSpline(&spline);
    generator.AddChannel("road").AddMesh(Strip());
    Frames(1);
    EXPECT_GT(generator.Output().VertexCount(), 0);
    engine.DestroyImmediate(holder);
    Frames(1);
    EXPECT_EQ(generator.Output().VertexCount(), 0);
    EXPECT_EQ(generator.ClippedSampleCount(), 0);
}

// ---- The overridable build step. ----

// Lays one piece over the first half of the stretch through the protected helpers, and notes
// what it was given.
class HalfRoad : public MeshGenerator {
public:
    // Starts at -1 so that a build that did not run can be told from one that ran with no samples.
    int samplesSeen = -1;
    Vec3 firstSample{0};

protected:
    void BuildMesh() override {
        samplesSeen = ClippedSampleCount();
        if (ClippedSampleCount() == 0) {
            // Without the clear, the mesh of the previous build would stay in the output. The
            // early return also keeps front() from being called on an empty list.
            OutputMesh().Clear();
            return;
        }
        firstSample = ClippedSamples().front().position;
        MeshChannel& channel = GetChannel(0);
        ScratchMeshes().resize(1);
        // The percents refer to the clipped stretch, so on a 40-unit line the piece covers z = 0
        // to 20. The result reaches Output() through the copy that follows.
        BendMesh(channel, channel.NextMesh(), 0.0, 0.5, ScratchMeshes()[0]);
        OutputMesh().CopyFrom(ScratchMeshes()[0]);
    }
};

TEST_F(GeneratorTest, ASubclassBuildIsWhatTheOutputHolds) {
    Segment s = MakeSegment<HalfRoad>(LinePoints(Vec3(0, 2, 0), Vec3(0, 0, 1), {0, 40}));
    auto& road = static_cast<HalfRoad&>(*s.generator);
    road.AddChannel("road").AddMesh(Strip());
    s.object->transform().SetPosition(Vec3(10, 0, 0));
    Frames(1);
    // It ran after the move, with the moved samples.
    EXPECT_EQ(road.BuildCount(), 1);
    EXPECT_GT(road.samplesSeen, 1);
    EXPECT_TRUE(VecNear(road.firstSample, Vec3(10, 2, 0), 1e-4f));
    const MeshBuffer& out = road.Output();
    ASSERT_EQ(out.VertexCount(), 4);
    EXPECT_TRUE(VecNear(out.positions[0], Vec3(9, 2, 0), 1e-4f));
    EXPECT_TRUE(VecNear(out.positions[3], Vec3(11, 2, 20), 1e-3f));
    EXPECT_EQ(out.triangles, Strip().triangles);

    // The object still has its own spline, but an explicit null must not send the generator back
    // to it. The build still runs, sees zero samples and clears the output itself.
    road.SetSpline(nullptr);
    Frames(1);
    EXPECT_EQ(road.samplesSeen, 0);
    EXPECT_EQ(road.Output().VertexCount(), 0);
}

// ---- Buffers are reused. ----

TEST_F(GeneratorTest, RebuildingAtTheSameSizeReusesTheBuffers) {
    const Arc arc{40.0f, 60.0};
    Segment s = MakeSegment(arc.Points(10));
    // The arc is about 41.9 long, so the box fits 14 times (41.9 / 3 = 13.96) and the strip 28
    // times, giving 14 * 28 + 28 * 4 = 504 vertices.
    s.generator->AddChannel("road").AddMesh(Box(4.5f, 0.2f, 3.0f, 6));
    s.generator->AddChannel("kerb").AddMesh(Strip(1.5f));
    s.generator->RebuildImmediate();
    const MeshBuffer& out = s.generator->Output();
    // The addresses are kept for comparison: a vector that had to grow would move its storage.
    const Vec3* positions = out.positions.data();
    const int* triangles = out.triangles.data();
    const int* sub_mesh = out.subMeshes[0].data();
    const int vertices = out.VertexCount();
    // A copy and not a reference, because the rebuilds write over this vertex.
    const Vec3 before = out.positions[5];

    testing_support::AllocationWindow window;
    s.generator->RebuildImmediate();
    // Moving the curve keeps every size, so nothing is allocated either.
    s.object->transform().SetPosition(Vec3(0, 3, 0));
    s.generator->RebuildImmediate();
    EXPECT_EQ(window.Allocations(), 0u);
    EXPECT_EQ(out.positions.data(), positions);
    EXPECT_EQ(out.triangles.data(), triangles);
    EXPECT_EQ(out.subMeshes[0].data(), sub_mesh);
    EXPECT_EQ(out.VertexCount(), vertices);
    // Shows that the rebuild did its work and was not skipped: the vertex was rewritten 3 higher
    // in the same memory.
    EXPECT_TRUE(VecNear(out.positions[5], before + Vec3(0, 3, 0), 1e-4f));
}

}  // namespace
