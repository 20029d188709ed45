/*
 * Fills a scene with a straight road along +z and the objects around it, then sets the global
 * ambient light and haze. Place builds each solid object from a mesh, a pose and the one shared
 * material, so colours have to be given to the mesh builders. The camera, sun, sky and sparks have
 * no mesh and are set up by hand. Each call adds another full set of objects, and the light and
 * haze settings reach beyond the scene passed in.
 */
#include "platform/render/demo_scene.h"

#include <memory>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky.h"

namespace engine {

namespace {

// Rock theme (docs/art): linear sRGB.
const Color kHorizon = Color::FromHex("#B9C7D6");
const Color kZenith = Color::FromHex("#5B7FA6");
const Color kGround = Color::FromHex("#6E7A62");
const Color kRockLight = Color::FromHex("#7D7A78");
const Color kRockDark = Color::FromHex("#5F5C5A");
const Color kTree = Color::FromHex("#3F7A45");
const Color kTrunk = Color::FromHex("#6B4A2F");
const Color kAsphalt = Color::FromHex("#3A3D42");
const Color kKerbRed = Color::FromHex("#D8383A");
const Color kKerbWhite = Color::FromHex("#F2F2F2");
const Color kCrown = Color::FromHex("#F5C542");
const Color kCrate = Color::FromHex("#B07A45");
const Color kShield = Color::FromHex("#3FA9F5");
const Color kMagnet = Color::FromHex("#B45CF2");

constexpr float kLaneWidth = 3.0f;
constexpr float kRoadLength = 600.0f;

// The renderer is given no mesh: it finds the MeshFilter on the same object when it is drawn, so
// both components are needed for anything to show.
GameObject& Place(Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh,
                  const std::shared_ptr<Material>& material, Vec3 position,
                  Quat rotation = QuatIdentity()) {
    GameObject& o = GameObject::Create(name, &scene);
    o.transform().SetPositionAndRotation(position, rotation);
    o.AddComponent<MeshFilter>(std::move(mesh));
    o.AddComponent<MeshRenderer>(material);
    return o;
}

}  // namespace

void BuildDemoScene(Scene& scene) {
    // One material for every solid: colour comes from the vertices, so all of them batch.
    auto lit = std::make_shared<Material>("Lit");
    lit->SetName("Demo Lit");

    GameObject& camera_object = GameObject::Create(kDemoCameraName, &scene);
    // Camera::Main searches by this tag, not by the object's name.
    camera_object.SetTag("MainCamera");
    // Pitched so that the road's vanishing point sits about 40 % down the portrait screen.
    camera_object.transform().SetPositionAndRotation(Vec3(0, 4.2f, -8), Euler(9, 0, 0));
    Camera& camera = camera_object.AddComponent<Camera>();
    camera.SetFieldOfView(60);
    camera.SetFarClipPlane(400);
    camera.SetClearFlags(CameraClearFlags::Sky);
    // Used for clearing only when there is no active Sky; it matches the horizon so the look stays
    // close.
    camera.SetBackgroundColor(kHorizon);

    GameObject& sun = GameObject::Create("Sun", &scene);
    // From above and behind the camera, a little from the right.
    sun.transform().SetRotation(Euler(50, -20, 0));
    Light& light = sun.AddComponent<Light>();
    light.SetColor(Color::FromHex("#FFF4E0"));
    light.SetIntensity(1.0f);

    GameObject& sky_object = GameObject::Create("Sky", &scene);
    Sky& sky = sky_object.AddComponent<Sky>();
    sky.SetHorizon(kHorizon);
    sky.SetZenith(kZenith);

    RenderSettings::SetAmbientLight(Color{0.42f, 0.46f, 0.52f, 1});
    DistanceHaze fog;
    // The haze shares the sky's horizon colour, so distant ground blends into the sky instead of
    // ending in a visible edge. It reaches its end distance of 220 well before the far plane at
    // 400.
    fog.color = kHorizon;
    fog.start_distance = 30;
    fog.end_distance = 220;
    fog.base_height = 1;
    fog.height_falloff = 0.04f;
    RenderSettings::EnableDistanceHaze(fog);

    // 600 * 0.5 - 20 = 280, so ground and road run from z = -20, behind the camera at -8, to z =
    // 580. The loops below stop at that same far end.
    const float road_centre_z = kRoadLength * 0.5f - 20.0f;
    Place(scene, "Ground", CreatePlane(Vec2(400, kRoadLength), 8, 12, kGround), lit,
          Vec3(0, 0, road_centre_z));
    // Raised by 0.01 because two surfaces at the same height would flicker through each other. The
    // lane lines sit a little higher again for the same reason.
    Place(scene, "Road", CreatePlane(Vec2(kLaneWidth * 3, kRoadLength), 1, 1, kAsphalt), lit,
          Vec3(0, 0.01f, road_centre_z));

    // Dashed lane lines and kerb stripes, each a combined mesh so they cost one draw apiece.
    auto dash = CreateBox(Vec3(0.15f, 0.02f, 2.0f), kKerbWhite);
    auto kerb_red = CreateBox(Vec3(0.5f, 0.08f, 1.5f), kKerbRed);
    auto kerb_white = CreateBox(Vec3(0.5f, 0.08f, 1.5f), kKerbWhite);
    // The instances hold raw mesh pointers, so dash and both kerb meshes must stay alive until
    // CombineMeshes has run.
    std::vector<CombineInstance> lines;
    std::vector<CombineInstance> kerbs;
    // Dashes 2 long every 5 units leave gaps of 3. They lie at x = -1.5 and 1.5, the borders
    // between the three lanes.
    for (float z = -15; z < kRoadLength - 20; z += 5) {
        for (float x : {-kLaneWidth * 0.5f, kLaneWidth * 0.5f})
            lines.push_back({dash.get(), TRS(Vec3(x, 0.02f, z), QuatIdentity(), Vec3(1)), -1});
    }
    int stripe = 0;
    // The step equals the stripe's length of 1.5, so stripes meet end to end, red on even counts
    // and white on odd ones. Change both numbers together.
    for (float z = -15; z < kRoadLength - 20; z += 1.5f, ++stripe) {
        const Mesh* m = stripe % 2 ? kerb_white.get() : kerb_red.get();
        // Half the road is 4.5 wide and half a kerb 0.25, so centres at 4.75 put the kerb's inner
        // edge exactly on the road's edge.
        for (float x : {-kLaneWidth * 1.5f - 0.25f, kLaneWidth * 1.5f + 0.25f})
            kerbs.push_back({m, TRS(Vec3(x, 0.04f, z), QuatIdentity(), Vec3(1)), -1});
    }
    Place(scene, "Lane Lines", CombineMeshes(lines), lit, Vec3(0));
    Place(scene, "Kerbs", CombineMeshes(kerbs), lit, Vec3(0));

    // The height of 0.8 is half the box's 1.6, which rests it on the ground. The two power-up
    // boxes follow the same rule with 0.7 for 1.4, one lane width to either side.
    Place(scene, kDemoCrateName, CreateBox(Vec3(1.6f), kCrate), lit, Vec3(0, 0.8f, 14));
    Place(scene, "Shield Box", CreateRoundedBox(Vec3(1.4f), 0.25f, 2, kShield), lit,
          Vec3(-kLaneWidth, 0.7f, 26));
    Place(scene, "Magnet Box", CreateRoundedBox(Vec3(1.4f), 0.25f, 2, kMagnet), lit,
          Vec3(kLaneWidth, 0.7f, 34));
    Place(scene, "Crown", CreateTorus(0.5f, 0.15f, 12, 6, kCrown), lit, Vec3(0, 1.2f, 42),
          Euler(90, 0, 0));
    Place(scene, "Ramp", CreateRamp(Vec3(kLaneWidth * 0.9f, 1.2f, 5), kRockLight), lit,
          Vec3(-kLaneWidth, 0, 55));

    // Odd i goes right and even i left, 14 units apart along the road. The remainder varies the
    // distance from the centre between 9 and 13, clear of the kerbs, without random numbers, so
    // the layout is the same each time. For i = 3: side 1, z = 50, x = 9 + 21 % 5 = 10, and as 3
    // divides by 3 it is a rock.
    for (int i = 0; i < 14; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float z = 8.0f + static_cast<float>(i) * 14.0f;
        const float x = side * (9.0f + static_cast<float>((i * 7) % 5));
        if (i % 3 == 0) {
            // The radius runs from 1.2 to 2.1 while the centre is only 0.6 up, so each rock is
            // partly sunk into the ground. The turn of 37 degrees per step keeps equal shapes from
            // looking alike.
            Place(scene, "Rock",
                  CreateIcosphere(1.2f + 0.3f * (i % 4), 1, i % 2 ? kRockLight : kRockDark), lit,
                  Vec3(x, 0.6f, z), Euler(0, 37.0f * i, 0));
        } else {
            Place(scene, "Tree Trunk", CreateCylinder(0.25f, 1.6f, 6, kTrunk), lit,
                  Vec3(x, 0.8f, z));
            // Placed at 1.4, below the trunk's top at 1.6, so that the two parts overlap and no
            // gap shows.
            Place(scene, "Tree Top", CreateCone(1.4f, 3.2f, 7, kTree), lit, Vec3(x, 1.4f, z));
        }
    }

    GameObject& sparks = GameObject::Create("Sparks", &scene);
    // Forward pointed up: pitch -90 turns +z into +y.
    sparks.transform().SetPositionAndRotation(Vec3(0, 1.7f, 14), Euler(-90, 0, 0));
    ParticleSettings burst;
    burst.duration = 1.0f;
    burst.looping = true;
    // No steady stream: particles come only from the burst of 40 at the start of each one-second
    // loop.
    burst.rate_over_time = 0;
    burst.bursts = {{0.0f, 40}};
    burst.lifetime_min = 0.8f;
    burst.lifetime_max = 1.4f;
    burst.speed_min = 3;
    burst.speed_max = 6;
    burst.size_min = 0.25f;
    burst.size_max = 0.45f;
    burst.cone_angle = 40;
    burst.gravity = 0.8f;
    // Particles live up to 1.4 seconds and a burst comes every second, so at most two bursts
    // overlap, 80 particles. Raise this limit if the burst or the lifetime grows.
    burst.max_particles = 120;
    burst.start_color = kCrown;
    // Each spark fades to transparent while it shrinks to a fifth of its size, so it doesn't
    // vanish abruptly at the end of its life.
    burst.color_over_lifetime = Gradient(Color::White, Color{1, 1, 1, 0});
    burst.size_over_lifetime = AnimationCurve::Linear(0, 1, 1, 0.2f);
    burst.seed = 7;
    sparks.AddComponent<ParticleSystem>(burst);
}

}  // namespace engine
