/*
 * Shape functions work out corner points from their sizes and pass each face to a MeshBuilder with
 * a direction that points out of the solid, so the winding need not be worked out at each call.
 * Ring supplies the circle points for the round shapes, and RoundedCoordinates the grid lines for
 * both kinds of box. CreatePlane and CombineMeshes skip the builder and fill vertex and index
 * arrays themselves, so there the index order decides which side is visible. Nothing is kept
 * between calls: each one returns a newly made mesh.
 */
#include "platform/render/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "platform/math/scalar.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_builder.h"

namespace engine {

namespace {

// Point on a circle around y at angle index i of n, so index n lands exactly on index 0 and
// seams close without gaps.
Vec3 Ring(int i, int n, float radius, float y) {
    // The index is wrapped as an integer, before any rounding: with n = 4, i = 4 gives angle 0
    // exactly, where the cosine and sine of a float 2 pi would be slightly off. Angles run from +x
    // towards +z.
    const float a = 2.0f * kPi * static_cast<float>(i % n) / static_cast<float>(n);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// Grid coordinates along one axis of a rounded box: the rounded stretch at each end follows
// even angle steps (tan spacing), the flat middle is one step.
std::vector<float> RoundedCoordinates(float half, float radius, int segments) {
    std::vector<float> out;
    // For half 1, radius 0.5 and 2 segments, inner is 0.5 and the result is about -1, -0.71, -0.5,
    // 0.5, 0.71, 1. A point radius * tan(angle) sideways and radius outwards from the inner box is
    // seen at exactly that angle, which makes the facets along an edge turn evenly.
    const float inner = half - radius;
    // A sharp box needs one cell per face; the loops below would repeat the same coordinate and
    // make cells of no width.
    if (radius <= 0) {
        return {-half, half};
    }
    // Counts down from 45 degrees so that the coordinates come out in ascending order.
    for (int i = segments; i >= 1; --i) {
        const float angle = (kPi / 4.0f) * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back(-inner - radius * std::tan(angle));
    }
    out.push_back(-inner);
    // When the radius takes up the whole half side, inner is 0 and both ends of the flat middle
    // are the same point, so it is added once.
    if (inner > 0)
        out.push_back(inner);
    for (int i = 1; i <= segments; ++i) {
        const float angle = (kPi / 4.0f) * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back(inner + radius * std::tan(angle));
    }
    // tan(45 degrees) is 1 only approximately; the ends must be exactly the box's faces.
    out.front() = -half;
    out.back() = half;
    return out;
}

}  // namespace

// With radius 0 every face is a single quad and the segment count has no effect.
std::shared_ptr<Mesh> CreateBox(Vec3 size, Color color) {
    return CreateRoundedBox(size, 0, 1, color);
}

std::shared_ptr<Mesh> CreateRoundedBox(Vec3 size, float radius, int segments, Color color) {
    const Vec3 half = glm::abs(size) * 0.5f;
    // Size (2, 1, 4) has half sides (1, 0.5, 2), so a radius of 0.8 becomes 0.5. The absolute
    // value above keeps the upper bound from going below 0, which std::clamp requires.
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    segments = std::max(segments, 1);
    const Vec3 inner = half - Vec3(r);
    std::array<std::vector<float>, 3> coords;
    for (int a = 0; a < 3; ++a)
        coords[a] = RoundedCoordinates(half[a], r, segments);

    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes in cyclic order: y and z for x, z and x for y, x and y for z.
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (float sign : {-1.0f, 1.0f}) {
            auto point = [&](std::size_t i, std::size_t j) {
                Vec3 p;
                p[axis] = sign * half[axis];
                p[u] = coords[u][i];
                p[v] = coords[v][j];
                // Here p lies on the inner box itself, so p - c would be zero and could not be
                // normalised. With a positive radius p is at least r away from c along the face
                // axis.
                if (r <= 0)
                    return p;
                // Push the cube point onto the rounded surface around the inner box.
                const Vec3 c = glm::clamp(p, -inner, inner);
                // On the flat middle p - c already has length r, so the point stays where it is;
                // only points beyond the inner box are pulled in.
                return c + r * glm::normalize(p - c);
            };
            Vec3 outward(0);
            outward[axis] = sign;
            for (std::size_t i = 0; i + 1 < coords[u].size(); ++i) {
                for (std::size_t j = 0; j + 1 < coords[v].size(); ++j) {
                    const Vec3 p00 = point(i, j), p10 = point(i + 1, j);
                    const Vec3 p11 = point(i + 1, j + 1), p01 = point(i, j + 1);
                    // Near a corner the facet leans away from the face axis; use its own
                    // centre, seen from the box centre, as the outside.
                    const Vec3 centre = (p00 + p10 + p11 + p01) * 0.25f;
                    const Vec3 out = r > 0 ? centre : outward;
                    b.AddQuadFacing(p00, p10, p11, p01, out, color);
                }
            }
        }
    }
    // Named by the clamped radius, so a box with a side of 0 is a plain "Box" whatever radius was
    // asked for.
    return b.Build(r > 0 ? "RoundedBox" : "Box");
}

std::shared_ptr<Mesh> CreateSphere(float radius, int longitude, int latitude, Color color) {
    longitude = std::max(longitude, 3);
    // Two bands are the least that keep the top and bottom caps apart; a single band would join
    // pole to pole with triangles of no area.
    latitude = std::max(latitude, 2);
    auto point = [&](int ring, int slice) {
        // The poles are returned directly because the sine of a float pi is not quite 0, and every
        // slice must meet in the same point.
        if (ring == 0)
            return Vec3(0, radius, 0);
        if (ring == latitude)
            return Vec3(0, -radius, 0);
        const float theta = kPi * static_cast<float>(ring) / static_cast<float>(latitude);
        return Ring(slice, longitude, radius * std::sin(theta), radius * std::cos(theta));
    };
    MeshBuilder b;
    for (int ring = 0; ring < latitude; ++ring) {
        for (int s = 0; s < longitude; ++s) {
            const Vec3 a = point(ring, s), c = point(ring + 1, s);
            const Vec3 d = point(ring + 1, s + 1), e = point(ring, s + 1);
            // At the top pole a and e are the same point, and in the last band c and d are, so
            // these bands take triangles instead of quads with a collapsed side. With latitude 2
            // there are no quads at all.
            if (ring == 0) {
                b.AddTriangleFacing(a, c, d, (a + c + d) / 3.0f, color);
            } else if (ring == latitude - 1) {
                b.AddTriangleFacing(a, c, e, (a + c + e) / 3.0f, color);
            } else {
                b.AddQuadFacing(a, c, d, e, (a + c + d + e) * 0.25f, color);
            }
        }
    }
    return b.Build("Sphere");
}

std::shared_ptr<Mesh> CreateIcosphere(float radius, int subdivisions, Color color) {
    // The golden ratio: the twelve corners below form three rectangles at right angles to each
    // other, and normalising puts them on the unit sphere.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                           {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                           {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3& p : v)
        p = glm::normalize(p);
    std::vector<std::array<int, 3>> faces = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Each step multiplies the 20 faces by four, so the limit of 5 already gives 20480 triangles.
    subdivisions = std::clamp(subdivisions, 0, 5);
    for (int s = 0; s < subdivisions; ++s) {
        // Shared midpoints, so neighbouring faces meet exactly.
        std::map<std::pair<int, int>, int> midpoints;
        auto mid = [&](int a, int b) {
            // Neighbouring faces run along their shared edge in opposite directions, so the pair
            // is sorted: 11 to 5 in the first face and 5 to 11 in the seventh both look up (5,
            // 11).
            const auto key = std::minmax(a, b);
            if (auto it = midpoints.find(key); it != midpoints.end())
                return it->second;
            // The sum need not be halved, since normalising keeps only its direction and puts the
            // new point on the unit sphere.
            v.push_back(glm::normalize(v[key.first] + v[key.second]));
            const int index = static_cast<int>(v.size()) - 1;
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& f : faces) {
            const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
            // Three corner triangles and the middle one, all wound the same way as the face they
            // replace.
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    MeshBuilder b;
    for (const auto& f : faces) {
        // The radius is applied only now, because the midpoints above rely on unit-length points.
        const Vec3 a = v[f[0]] * radius, c = v[f[1]] * radius, d = v[f[2]] * radius;
        b.AddTriangleFacing(a, c, d, a + c + d, color);
    }
    return b.Build("Icosphere");
}

std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments, Color color) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    MeshBuilder b;
    const Vec3 top(0, h, 0), bottom(0, -h, 0);
    for (int i = 0; i < segments; ++i) {
        const Vec3 a = Ring(i, segments, radius, h), c = Ring(i + 1, segments, radius, h);
        const Vec3 d = Ring(i + 1, segments, radius, -h), e = Ring(i, segments, radius, -h);
        // The middle of the chord, not of the arc, gives the direction square to the flat wall.
        // Its height is dropped below because a and c both lie on the top rim.
        const Vec3 mid = (a + c) * 0.5f;
        b.AddQuadFacing(a, c, d, e, Vec3(mid.x, 0, mid.z), color);
        b.AddTriangleFacing(top, a, c, Vec3(0, 1, 0), color);
        b.AddTriangleFacing(bottom, e, d, Vec3(0, -1, 0), color);
    }
    return b.Build("Cylinder");
}

std::shared_ptr<Mesh> CreateCone(float radius, float height, int segments, Color color) {
    segments = std::max(segments, 3);
    MeshBuilder b;
    const Vec3 apex(0, height, 0), centre(0, 0, 0);
    for (int i = 0; i < segments; ++i) {
        const Vec3 a = Ring(i, segments, radius, 0), c = Ring(i + 1, segments, radius, 0);
        const Vec3 mid = (a + c) * 0.5f;
        // A side that rises height over a run of radius has a normal in the ratio height outwards
        // to radius upwards, which is radius to radius * radius / height. Radius 1 and height 2
        // give about 1 out and 0.5 up. The lower bound on height avoids a division by zero for a
        // flat cone.
        b.AddTriangleFacing(apex, a, c,
                            Vec3(mid.x, radius * radius / std::max(height, 1e-6f), mid.z), color);
        b.AddTriangleFacing(centre, c, a, Vec3(0, -1, 0), color);
    }
    return b.Build("Cone");
}

std::shared_ptr<Mesh> CreatePlane(Vec2 size, int subdivisions_x, int subdivisions_z, Color color) {
    subdivisions_x = std::max(subdivisions_x, 1);
    subdivisions_z = std::max(subdivisions_z, 1);
    const Vec2 half = size * 0.5f;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Flat already, so the grid can share vertices: cells join without seams and the vertex
    // count stays low for big ground planes.
    for (int z = 0; z <= subdivisions_z; ++z) {
        for (int x = 0; x <= subdivisions_x; ++x) {
            // Runs from 0 to exactly 1, so the texture covers the plane once and the last column
            // lands on the edge: width 10 with 2 cells gives x = -5, 0, 5.
            const float u = static_cast<float>(x) / subdivisions_x;
            const float v = static_cast<float>(z) / subdivisions_z;
            positions.emplace_back(-half.x + u * size.x, 0.0f, -half.y + v * size.y);
            normals.emplace_back(0, 1, 0);
            colors.push_back(color);
            uvs.emplace_back(u, v);
        }
    }
    // A row has one more vertex than it has cells, so adding row to an index moves one step along
    // z. With 2 cells across, row is 3 and the second cell uses triangles 1, 4, 5 and 1, 5, 2.
    const auto row = static_cast<std::uint32_t>(subdivisions_x + 1);
    for (int z = 0; z < subdivisions_z; ++z) {
        for (int x = 0; x < subdivisions_x; ++x) {
            const std::uint32_t i =
                static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            // Seen from above (+y) with z up the page and x to the right, clockwise is
            // (x, z) -> (x, z + 1) -> (x + 1, z + 1) -> (x + 1, z).
            indices.insert(indices.end(), {i, i + row, i + row + 1, i, i + row + 1, i + 1});
        }
    }
    auto mesh = std::make_shared<Mesh>("Plane");
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetColors(colors);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(indices);
    return mesh;
}

std::shared_ptr<Mesh> CreateRamp(Vec3 size, Color color) {
    // Width and length are halved to centre the wedge, but the height is kept whole because it
    // stands on the ground.
    const float w = std::fabs(size.x) * 0.5f, h = std::fabs(size.y), l = std::fabs(size.z) * 0.5f;
    const Vec3 fl(-w, 0, -l), fr(w, 0, -l);  // front edge, on the ground
    const Vec3 bl(-w, 0, l), br(w, 0, l);    // back edge, on the ground
    const Vec3 tl(-w, h, l), tr(w, h, l);    // back edge, at the top
    MeshBuilder b;
    b.AddQuadFacing(fl, fr, br, bl, Vec3(0, -1, 0), color);      // bottom
    b.AddQuadFacing(bl, br, tr, tl, Vec3(0, 0, 1), color);       // back wall
    // The slope climbs h over a run of 2 * l, so (0, 2 * l, -h) is square to it: with h = 1 and l
    // = 2, (0, 4, -1) against (0, 1, 4) gives 0.
    b.AddQuadFacing(fl, tl, tr, fr, Vec3(0, 2 * l, -h), color);  // slope
    b.AddTriangleFacing(fl, bl, tl, Vec3(-1, 0, 0), color);
    b.AddTriangleFacing(fr, tr, br, Vec3(1, 0, 0), color);
    return b.Build("Ramp");
}

std::shared_ptr<Mesh> CreateTorus(float major_radius, float minor_radius, int segments, int sides,
                                  Color color) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    auto point = [&](int i, int j) {
        const float phi = 2.0f * kPi * static_cast<float>(i % segments) / segments;
        const float psi = 2.0f * kPi * static_cast<float>(j % sides) / sides;
        // Distance from the y axis: with radii 2 and 0.5 it goes from 2.5 on the outside of the
        // tube to 1.5 on the inside.
        const float ring = major_radius + minor_radius * std::cos(psi);
        return Vec3(ring * std::cos(phi), minor_radius * std::sin(psi), ring * std::sin(phi));
    };
    MeshBuilder b;
    for (int i = 0; i < segments; ++i) {
        // The tube's axis runs along the chord between the ring points, not the circle.
        const Vec3 tube_centre =
            (Ring(i, segments, major_radius, 0) + Ring(i + 1, segments, major_radius, 0)) * 0.5f;
        for (int j = 0; j < sides; ++j) {
            const Vec3 a = point(i, j), c = point(i + 1, j);
            const Vec3 d = point(i + 1, j + 1), e = point(i, j + 1);
            // Measured from the tube's centre, not the origin: a facet on the inner side at x =
            // 1.5 with the tube centre at x = 2 must face -x, towards the hole.
            b.AddQuadFacing(a, c, d, e, (a + c + d + e) * 0.25f - tube_centre, color);
        }
    }
    return b.Build("Torus");
}

std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> instances,
                                    bool merge_submeshes) {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<std::vector<std::uint32_t>> groups;
    for (const CombineInstance& inst : instances) {
        if (!inst.mesh)
            continue;
        const Mesh& m = *inst.mesh;
        // Number of vertices already placed, added to each index of this mesh: after a mesh of 24
        // vertices, index 0 of the next becomes 24.
        const auto base = static_cast<std::uint32_t>(positions.size());
        // The inverse transpose keeps normals square to their faces under uneven scale: stretching
        // x by 2 halves the normal's x before it is normalised again.
        const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(inst.transform)));
        // A mirroring transform turns clockwise faces anticlockwise; swap two corners back.
        const bool mirrored = glm::determinant(glm::mat3(inst.transform)) < 0;
        // All vertices are copied even when one sub-mesh is chosen, so its indices need only the
        // base offset.
        const std::size_t n = m.vertices().size();
        for (std::size_t i = 0; i < n; ++i) {
            positions.push_back(TransformPoint(inst.transform, m.vertices()[i]));
            // An attribute array counts only if it has one entry per vertex; otherwise the default
            // is used for the whole mesh, which for normals is straight up.
            const Vec3 nm = m.normals().size() == n ? m.normals()[i] : Vec3(0, 1, 0);
            const Vec3 moved = normal_matrix * nm;
            const float len = glm::length(moved);
            normals.push_back(len > 0 ? moved / len : Vec3(0, 1, 0));
            colors.push_back(m.colors().size() == n ? m.colors()[i] : Color::White);
            uvs.push_back(m.uvs().size() == n ? m.uvs()[i] : Vec2(0));
        }
        // A negative value selects the full range. A number past the last sub-mesh adds no
        // triangles, as the loop also stops at the mesh's own count.
        const int first = inst.submesh < 0 ? 0 : inst.submesh;
        const int last = inst.submesh < 0 ? m.subMeshCount() - 1 : inst.submesh;
        for (int s = first; s <= last && s < m.subMeshCount(); ++s) {
            // When merging, the first sub-mesh opens the only group and later ones append to it.
            if (merge_submeshes) {
                if (groups.empty())
                    groups.emplace_back();
            } else {
                groups.emplace_back();
            }
            std::vector<std::uint32_t>& out = groups.back();
            const auto& tris = m.GetTriangles(s);
            // Leftover indices that do not fill a triangle are dropped.
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                out.push_back(base + tris[t]);
                out.push_back(base + (mirrored ? tris[t + 2] : tris[t + 1]));
                out.push_back(base + (mirrored ? tris[t + 1] : tris[t + 2]));
            }
        }
    }
    auto mesh = std::make_shared<Mesh>("Combined");
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetColors(colors);
    mesh->SetUVs(uvs);
    // With no groups the result still has one sub-mesh, left empty.
    mesh->SetSubMeshCount(std::max<int>(1, static_cast<int>(groups.size())));
    for (std::size_t g = 0; g < groups.size(); ++g)
        mesh->SetTriangles(groups[g], static_cast<int>(g));
    return mesh;
}

}  // namespace engine
