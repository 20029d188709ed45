/*
 * Turns the authored fields of a shape into a mesh and makes its object drawable. Awake() packs
 * the fields into a key, takes a mesh for it from a process-wide cache or builds one, and then
 * sets up the MeshFilter and MeshRenderer. Equal shapes thus hold the same Mesh object, which lets
 * the shadow pass, grouping by mesh pointer, draw them as instances.
 */
#include "platform/render/shape_renderer.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace engine {

namespace {

// Every shape shares one vertex-coloured lit material, so all of them batch together.
std::shared_ptr<Material> SharedShapeMaterial() {
    // Weak, so the material goes with its last user and the next call makes a new one.
    static std::weak_ptr<Material> cache;
    if (auto material = cache.lock())
        return material;
    auto material = std::make_shared<Material>("Lit");
    material->SetName("Shapes");
    cache = material;
    return material;
}

// What a shape's mesh depends on. Shapes that agree on all of it draw the same mesh.
struct ShapeKey {
    ShapeRenderer::Shape shape;
    Vec3 size;
    float radius;
    float radius2;
    int segments;
    Color color;

    // Floats are compared exactly: a radius that differs in its last bit gets its own mesh.
    bool operator==(const ShapeKey&) const = default;
};

struct CachedShape {
    ShapeKey key;
    std::weak_ptr<Mesh> mesh;
};

// Every copy of a look (a rock, a crate, a crown) would otherwise build its own identical mesh
// each time a group is placed. Entries are weak: a mesh goes when its last shape does.
std::vector<CachedShape>& ShapeCache() {
    static std::vector<CachedShape> cache;
    return cache;
}

// Derives each shape's detail from the one segment count and raises it to a minimum where the
// shape needs one. With 12 segments a rounded box gets 3, a sphere 12 and 6, and an icosphere 2.
std::shared_ptr<Mesh> BuildShape(const ShapeKey& k) {
    const int n = k.segments;
    switch (k.shape) {
        case ShapeRenderer::Shape::Box:
            return CreateBox(k.size, k.color);
        case ShapeRenderer::Shape::RoundedBox:
            return CreateRoundedBox(k.size, k.radius2, std::max(n / 4, 1), k.color);
        case ShapeRenderer::Shape::Sphere:
            return CreateSphere(k.radius, std::max(n, 3), std::max(n / 2, 2), k.color);
        case ShapeRenderer::Shape::Icosphere:
            // Capped at 4: 64 segments would otherwise give 10.
            return CreateIcosphere(k.radius, std::clamp(n / 6, 0, 4), k.color);
        case ShapeRenderer::Shape::Cylinder:
            return CreateCylinder(k.radius, k.size.y, std::max(n, 3), k.color);
        case ShapeRenderer::Shape::Cone:
            return CreateCone(k.radius, k.size.y, std::max(n, 3), k.color);
        case ShapeRenderer::Shape::Plane:
            return CreatePlane(Vec2(k.size.x, k.size.z), n, n, k.color);
        case ShapeRenderer::Shape::Ramp:
            return CreateRamp(k.size, k.color);
        case ShapeRenderer::Shape::Torus:
            return CreateTorus(k.radius, k.radius2, std::max(n, 3), std::max(n / 2, 3), k.color);
    }
    // Reached only when shape matches no case, so a new enumerator without one is built as a box.
    return CreateBox(k.size, k.color);
}

std::shared_ptr<Mesh> SharedShapeMesh(const ShapeKey& key) {
    std::vector<CachedShape>& cache = ShapeCache();
    for (const CachedShape& entry : cache) {
        // A matching entry may have outlived its mesh; lock() then yields null and the mesh is
        // built again.
        if (entry.key == key) {
            if (auto mesh = entry.mesh.lock())
                return mesh;
        }
    }
    // Runs only on a miss. Removing the dead entry for this key keeps the key from being listed
    // twice, and the other expired entries go in the same sweep.
    std::erase_if(cache, [&](const CachedShape& e) { return e.key == key || e.mesh.expired(); });
    auto mesh = BuildShape(key);
    cache.push_back({key, mesh});
    return mesh;
}

}  // namespace

void Reflect(TypeBuilder<ShapeRenderer::Shape>& t) {
    using S = ShapeRenderer::Shape;
    t.Name("Shape").Namespace("engine");
    t.Value("Box", S::Box).Value("RoundedBox", S::RoundedBox).Value("Sphere", S::Sphere);
    t.Value("Icosphere", S::Icosphere).Value("Cylinder", S::Cylinder).Value("Cone", S::Cone);
    t.Value("Plane", S::Plane).Value("Ramp", S::Ramp).Value("Torus", S::Torus);
}

void ShapeRenderer::Reflect(TypeBuilder<ShapeRenderer>& t) {
    t.Name("ShapeRenderer").Namespace("engine").Base<Component>();
    t.Field("shape", &ShapeRenderer::shape).Field("size", &ShapeRenderer::size);
    t.Field("radius", &ShapeRenderer::radius).Field("radius2", &ShapeRenderer::radius2);
    t.Field("segments", &ShapeRenderer::segments).Field("color", &ShapeRenderer::color);
    t.Field("castShadows", &ShapeRenderer::castShadows);
    t.Field("material", &ShapeRenderer::material);
}

// The fields are read here once; changing them later does not rebuild the mesh. Segments are
// clamped before the key is made, so 64 and 100 share one mesh. mesh_ keeps the cached mesh alive.
void ShapeRenderer::Awake() {
    mesh_ = SharedShapeMesh(
        {shape, size, radius, radius2, std::clamp(segments, 1, kMaxSegments), color});
    auto* filter = GetComponent<MeshFilter>();
    if (!filter)
        filter = &gameObject().AddComponent<MeshFilter>();
    filter->SetSharedMesh(mesh_);
    // A MeshRenderer already on the object keeps its own material; the material field counts only
    // when one is added here. The shadow setting is applied in both cases.
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer)
        renderer = &gameObject().AddComponent<MeshRenderer>(
            material.empty() ? SharedShapeMaterial() : MaterialLibrary::Get(material));
    renderer->SetCastShadows(castShadows);
}

}  // namespace engine
