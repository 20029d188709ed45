// Mesh data on the CPU: validation, normals, bounds and change tracking. Nothing here needs GL.

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/mesh.h"
#include "support/log_capture.h"

namespace {

using namespace engine;

// Builds small meshes by hand and checks what each change does to the index lists, bounds,
// normals, version and pending upload. Most tests start from a fresh Triangle(), so they share no
// state. Vertices are set before triangles because indices are checked against the current vertex
// count: with three vertices, index 3 is refused.
std::shared_ptr<Mesh> Triangle() {
    auto m = std::make_shared<Mesh>("tri");
    const std::vector<Vec3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m->SetVertices(v);
    const std::vector<std::uint32_t> i = {0, 1, 2};
    EXPECT_TRUE(m->SetTriangles(i));
    return m;
}

TEST(Mesh, RejectsBadIndexListsAndKeepsTheOldOne) {
    auto m = Triangle();
    struct Case {
        std::vector<std::uint32_t> indices;
        int submesh;
    };
    // In order: index 3 is past the last of three vertices, two indices are not a whole triangle,
    // submesh 1 does not exist yet, and a submesh cannot be negative.
    const Case bad[] = {{{0, 1, 3}, 0}, {{0, 1}, 0}, {{0, 1, 2}, 1}, {{0, 1, 2}, -1}};
    for (const Case& c : bad) {
        // A new capture for each case, so the count of one error belongs to this case alone.
        testing_support::LogCapture log;
        EXPECT_FALSE(m->SetTriangles(c.indices, c.submesh));
        EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
        EXPECT_EQ(m->GetTriangles(0), (std::vector<std::uint32_t>{0, 1, 2}));
    }
}

TEST(Mesh, SubMeshesHoldSeparateIndexLists) {
    auto m = Triangle();
    const std::vector<Vec3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    // The fourth vertex must be in place before index 3 is used below. Replacing the vertices
    // leaves the first submesh's indices as they were.
    m->SetVertices(v);
    m->SetSubMeshCount(2);
    const std::vector<std::uint32_t> second = {1, 3, 2};
    ASSERT_TRUE(m->SetTriangles(second, 1));
    EXPECT_EQ(m->GetTriangles(0).size(), 3u);
    EXPECT_EQ(m->GetTriangles(1), second);
    EXPECT_EQ(m->TriangleCount(), 2);
    // Reading a submesh that does not exist gives an empty list.
    EXPECT_TRUE(m->GetTriangles(5).empty());
}

TEST(Mesh, BoundsFollowTheVertices) {
    auto m = Triangle();
    EXPECT_EQ(m->bounds().Min(), Vec3(0, 0, 0));
    EXPECT_EQ(m->bounds().Max(), Vec3(1, 1, 0));
    const std::vector<Vec3> moved = {{-2, 0, 1}, {0, 3, 1}, {1, 0, 5}};
    m->SetVertices(moved);
    EXPECT_EQ(m->bounds().Min(), Vec3(-2, 0, 1));
    EXPECT_EQ(m->bounds().Max(), Vec3(1, 3, 5));
    // Bounds set by hand replace the computed ones until the recalculation below brings back those
    // of the vertices.
    m->SetBounds({{0, 0, 0}, {10, 10, 10}});
    EXPECT_EQ(m->bounds().extents, Vec3(10));
    m->RecalculateBounds();
    EXPECT_EQ(m->bounds().Max(), Vec3(1, 3, 5));
}

TEST(Mesh, RecalculatedNormalsPointOutOfClockwiseFaces) {
    // Seen from -z looking along +z, (0,0) -> (0,1) -> (1,0) runs clockwise: the front faces -z.
    auto m = Triangle();
    m->RecalculateNormals();
    for (const Vec3& n : m->normals())
        EXPECT_EQ(n, Vec3(0, 0, -1));

    // Two faces sharing an edge at a right angle: the shared vertices average them.
    auto fold = std::make_shared<Mesh>();
    const std::vector<Vec3> v = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    fold->SetVertices(v);
    // Vertices 0 and 1 belong to both faces, so (0, 0, -1) and (-1, 0, 0) average to (-h, 0, -h)
    // at unit length. Vertices 2 and 3 each keep the normal of their single face.
    const std::vector<std::uint32_t> i = {0, 1, 2, 0, 3, 1};  // faces -z and -x
    ASSERT_TRUE(fold->SetTriangles(i));
    fold->RecalculateNormals();
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(glm::distance(fold->normals()[0], Vec3(-h, 0, -h)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(fold->normals()[2], Vec3(0, 0, -1)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(fold->normals()[3], Vec3(-1, 0, 0)), 0, 1e-5f);
}

TEST(Mesh, ChangesAreTrackedForTheNextUploadAndNothingUploadsWithoutGl) {
    auto m = Triangle();
    EXPECT_TRUE(m->UploadPending());
    EXPECT_FALSE(m->Upload()) << "no GL context in this test";
    // A failed upload must leave the change pending, or the data would never reach the GPU.
    EXPECT_TRUE(m->UploadPending());
    const auto v = m->version();
    const std::vector<Color> colors(3, Color::Red);
    m->SetColors(colors);
    // Colours alone raise the version, although positions and indices are untouched.
    EXPECT_GT(m->version(), v);
}

TEST(Mesh, CopyOwnsItsData) {
    auto a = Triangle();
    Mesh b(*a);
    const std::vector<Vec3> v = {{5, 5, 5}, {5, 6, 5}, {6, 5, 5}};
    b.SetVertices(v);
    EXPECT_EQ(a->vertices()[0], Vec3(0));
    EXPECT_EQ(b.GetTriangles(0), a->GetTriangles(0));
}

TEST(Mesh, ClearEmptiesEverything) {
    auto m = Triangle();
    // Three submeshes first, so the count of one after Clear is a real reset and not a leftover.
    m->SetSubMeshCount(3);
    m->Clear();
    EXPECT_EQ(m->vertexCount(), 0);
    EXPECT_EQ(m->subMeshCount(), 1);
    EXPECT_EQ(m->TriangleCount(), 0);
}

}  // namespace
