#pragma once

// Scene-wide look and quality switches.

#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

namespace engine {

// A level's distance haze, written to the shader globals "_HazeColor" and "_HazeParam" and
// switched with the global keyword "DISTANCE_HAZE" (used by Unlit, Lit, VertexColor and
// Particles). The amount at a point is along * height * color.a, where along ramps linearly
// from 0 at start_distance to 1 at end_distance from the camera, and height is 1 at or below
// base_height and falls off as exp(-(y - base_height) * height_falloff) above it.
// _HazeParam = (start_distance, end_distance, base_height, height_falloff). The quality level's
// height band ("HEIGHT_FOG", "_FogColor", "_FogParam") is a separate fog with its own names.
struct DistanceHaze {
    Color color{0.725f, 0.780f, 0.839f, 1};
    float start_distance = 20;
    float end_distance = 120;
    float base_height = 0;
    float height_falloff = 0.08f;

    Vec4 AsParam() const { return {start_distance, end_distance, base_height, height_falloff}; }

    static void Reflect(TypeBuilder<DistanceHaze>& t);
};

class RenderSettings {
public:
    // Ambient light added to every Lit surface ("_AmbientColor").
    static Color ambientLight() { return ambient_; }
    static void SetAmbientLight(Color color) { ambient_ = color; }

    static void EnableDistanceHaze(const DistanceHaze& haze);
    static void DisableDistanceHaze();
    static bool distanceHazeEnabled();

    // Back to defaults (ambient, haze off).
    static void Reset();

private:
    static inline Color ambient_{0.40f, 0.42f, 0.46f, 1};
};

class QualitySettings {
public:
    // A shadow map for the main directional light, fitted to the main camera's near view.
    static bool shadows() { return shadows_; }
    static void SetShadows(bool on) { shadows_ = on; }
    static int shadowResolution() { return shadow_resolution_; }
    static void SetShadowResolution(int pixels) { shadow_resolution_ = pixels > 16 ? pixels : 16; }
    // How far in front of the camera shadows reach, in metres.
    static float shadowDistance() { return shadow_distance_; }
    static void SetShadowDistance(float metres) { shadow_distance_ = metres; }

    // Scale of the off-screen image cameras that draw to the screen render into before it is
    // stretched to the screen (1 = draw straight to the screen). Lower is faster on fill-bound
    // phones.
    static float renderScale() { return render_scale_; }
    static void SetRenderScale(float scale);

    // Frames per second the application should aim for; 0 = as the display refreshes (vsync).
    // The renderer only stores it; the frame loop paces itself by it.
    static int targetFrameRate() { return target_frame_rate_; }
    static void SetTargetFrameRate(int fps) { target_frame_rate_ = fps > 0 ? fps : 0; }

    static void Reset();

private:
    static inline bool shadows_ = true;
    static inline int shadow_resolution_ = 1024;
    static inline float shadow_distance_ = 40;
    static inline float render_scale_ = 1;
    static inline int target_frame_rate_ = 60;
};

}  // namespace engine
