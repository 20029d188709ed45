/*
 * Builds the flat strip of vertices and triangles for one road piece and reports where its kerb
 * and asphalt bands start across the width. Build and the two U methods divide by the same
 * TotalWidth, so the texture bands line up with the vertex columns.
 */
#include "game/road/road_piece_mesh.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;
using engine::Vec3;

void RoadPieceMesh::Reflect(engine::TypeBuilder<RoadPieceMesh>& t) {
    t.Name("RoadPieceMesh");
    t.Field("length", &RoadPieceMesh::length).Field("roadWidth", &RoadPieceMesh::roadWidth);
    t.Field("kerbWidth", &RoadPieceMesh::kerbWidth);
    t.Field("shoulderWidth", &RoadPieceMesh::shoulderWidth);
    t.Field("shoulderDrop", &RoadPieceMesh::shoulderDrop);
    t.Field("rowSpacing", &RoadPieceMesh::rowSpacing);
}

float RoadPieceMesh::KerbStartU() const {
    return shoulderWidth / TotalWidth();
}

float RoadPieceMesh::AsphaltStartU() const {
    return (shoulderWidth + kerbWidth) / TotalWidth();
}

engine::MeshBuffer RoadPieceMesh::Build() const {
    engine::MeshBuffer mesh;
    const float total = TotalWidth();
    const float half = total * 0.5f;
    // Cross-section: shoulder, kerb, asphalt (split at the lane lines), kerb, shoulder.
    const float lane = roadWidth / 3.0f;
    // With the default sizes the total is 13, so the columns sit at -6.5, -5, -4.5, -1.5, 1.5,
    // 4.5, 5 and 6.5. Only the two outermost take the shoulder drop.
    const float xs[] = {-half,       -half + shoulderWidth, -roadWidth * 0.5f,    -lane * 0.5f,
                        lane * 0.5f, roadWidth * 0.5f,      half - shoulderWidth, half};
    const float ys[] = {-shoulderDrop, 0, 0, 0, 0, 0, 0, -shoulderDrop};
    constexpr int kColumns = 8;
    const float safe_length = std::max(length, 0.01f);
    // A length of 3 with rows 0.75 apart gives 4 gaps and 5 rows. At least two rows are kept, so
    // the division by rows - 1 below cannot be by zero.
    const int rows =
        std::max(2, static_cast<int>(std::ceil(safe_length / std::max(rowSpacing, 0.05f))) + 1);
    for (int r = 0; r < rows; ++r) {
        const float z = safe_length * static_cast<float>(r) / static_cast<float>(rows - 1);
        for (int c = 0; c < kColumns; ++c) {
            mesh.positions.push_back(Vec3(xs[c], ys[c], z));
            mesh.normals.push_back(Vec3(0, 1, 0));
            mesh.colors.push_back(engine::Color::White);
            mesh.uvs.push_back(Vec2((xs[c] + half) / total, z / safe_length));
        }
    }
    mesh.subMeshes.emplace_back();
    auto& tris = mesh.subMeshes[0];
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < kColumns; ++c) {
            const int a = r * kColumns + c;
            const int b = a + 1;
            const int d = a + kColumns;
            const int e = d + 1;
            // Counter-clockwise seen from above with x right and z forward.
            tris.insert(tris.end(), {a, d, b, b, d, e});
        }
    }
    mesh.GatherTriangles();
    return mesh;
}
