#pragma once

// Procedural low-poly meshes with vertex colours and flat shading (every face has its own
// vertices and normal), for rocks, trees, ramps, crates, crowns and cars built from data.
// Sizes are in metres. Pivots: centred, except the cone and the ramp, which stand on y = 0.
// Segment counts below the minimum that makes a solid are raised to it.

#include <memory>
#include <span>

#include "platform/math/types.h"

namespace engine {

class Mesh;

std::shared_ptr<Mesh> CreateBox(Vec3 size, Color color);
// A box whose edges and corners are rounded with the radius (clamped to half the smallest
// side), each rounding made of segments facets.
std::shared_ptr<Mesh> CreateRoundedBox(Vec3 size, float radius, int segments, Color color);
// Latitude-longitude sphere: longitude slices around y, latitude bands from pole to pole.
std::shared_ptr<Mesh> CreateSphere(float radius, int longitude, int latitude, Color color);
// An icosahedron subdivided subdivisions times: even facets, good for rocks.
std::shared_ptr<Mesh> CreateIcosphere(float radius, int subdivisions, Color color);
// Axis along y, centred; capped both ends.
std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments, Color color);
// Base disc on y = 0, apex at y = height.
std::shared_ptr<Mesh> CreateCone(float radius, float height, int segments, Color color);
// One-sided, facing +y, size.x along x and size.y along z, centred; a grid of
// subdivisions_x by subdivisions_z cells.
std::shared_ptr<Mesh> CreatePlane(Vec2 size, int subdivisions_x, int subdivisions_z, Color color);
// A wedge standing on y = 0: size.x wide, rising from height 0 at z = -size.z / 2 to size.y at
// z = +size.z / 2, so a car driving along +z goes up it.
std::shared_ptr<Mesh> CreateRamp(Vec3 size, Color color);
// A ring around the y axis (lying flat): major radius to the tube's centre, minor radius of
// the tube; segments around the ring, sides around the tube.
std::shared_ptr<Mesh> CreateTorus(float major_radius, float minor_radius, int segments, int sides,
                                  Color color);

struct CombineInstance {
    const Mesh* mesh = nullptr;
    Mat4 transform{1};
    int submesh = -1;  // -1: every sub-mesh
};

// Joins meshes, each moved by its transform (normals follow, scale included). With
// merge_submeshes everything lands in one sub-mesh (one draw); otherwise each source sub-mesh
// becomes a sub-mesh of the result in order. Missing colours become white, uvs zero.
std::shared_ptr<Mesh> CombineMeshes(std::span<const CombineInstance> instances,
                                    bool merge_submeshes = true);

}  // namespace engine
