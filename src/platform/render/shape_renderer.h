#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

namespace engine {

class Mesh;
class Material;

// A procedural shape drawn with vertex colours, authored in data files: the way scenery, rocks,
// crates and the like are made without an art pipeline. It builds its mesh and renderer when it
// wakes. Sizes are in world units; unused fields are ignored by a shape.
class ShapeRenderer final : public Component {
public:
    enum class Shape { Box, RoundedBox, Sphere, Icosphere, Cylinder, Cone, Plane, Ramp, Torus };

    Shape shape = Shape::Box;
    Vec3 size{1, 1, 1};    // box, rounded box, ramp; plane uses x and z
    float radius = 0.5f;   // sphere, icosphere, cylinder, cone; torus major radius
    float radius2 = 0.2f;  // rounded box corner, torus minor radius
    int segments = 12;     // round shapes; plane subdivisions along x and z
    // More segments than this are drawn with this many (a plane of 64 x 64 is 8192 triangles).
    static constexpr int kMaxSegments = 64;
    Color color = Color::White;
    bool castShadows = true;
    // Empty: the shared vertex-coloured material. Otherwise a material of the library by name
    // (a level puts its theme's texture on "Scenery").
    std::string material;

    void Awake() override;

    // The mesh the shape made (null before Awake).
    const std::shared_ptr<Mesh>& BuiltMesh() const { return mesh_; }

    static void Reflect(TypeBuilder<ShapeRenderer>& t);

private:
    std::shared_ptr<Mesh> mesh_;
};

void Reflect(TypeBuilder<ShapeRenderer::Shape>& t);

}  // namespace engine
