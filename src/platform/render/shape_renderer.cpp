#include "platform/render/shape_renderer.h"

#include <algorithm>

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
    static std::weak_ptr<Material> cache;
    if (auto material = cache.lock())
        return material;
    auto material = std::make_shared<Material>("Lit");
    material->SetName("Shapes");
    cache = material;
    return material;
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

void ShapeRenderer::Awake() {
    const int n = std::clamp(segments, 1, 256);
    switch (shape) {
        case Shape::Box:
            mesh_ = CreateBox(size, color);
            break;
        case Shape::RoundedBox:
            mesh_ = CreateRoundedBox(size, radius2, std::max(n / 4, 1), color);
            break;
        case Shape::Sphere:
            mesh_ = CreateSphere(radius, std::max(n, 3), std::max(n / 2, 2), color);
            break;
        case Shape::Icosphere:
            mesh_ = CreateIcosphere(radius, std::clamp(n / 6, 0, 4), color);
            break;
        case Shape::Cylinder:
            mesh_ = CreateCylinder(radius, size.y, std::max(n, 3), color);
            break;
        case Shape::Cone:
            mesh_ = CreateCone(radius, size.y, std::max(n, 3), color);
            break;
        case Shape::Plane:
            mesh_ = CreatePlane(Vec2(size.x, size.z), n, n, color);
            break;
        case Shape::Ramp:
            mesh_ = CreateRamp(size, color);
            break;
        case Shape::Torus:
            mesh_ = CreateTorus(radius, radius2, std::max(n, 3), std::max(n / 2, 3), color);
            break;
    }
    auto* filter = GetComponent<MeshFilter>();
    if (!filter)
        filter = &gameObject().AddComponent<MeshFilter>();
    filter->SetSharedMesh(mesh_);
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer)
        renderer = &gameObject().AddComponent<MeshRenderer>(
            material.empty() ? SharedShapeMaterial() : MaterialLibrary::Get(material));
    renderer->SetCastShadows(castShadows);
}

}  // namespace engine
