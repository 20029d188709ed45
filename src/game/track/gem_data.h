#pragma once

#include "platform/math/curve.h"
#include "platform/reflect/reflect.h"

// Tuning of crowns: the magnet flight and the pick-up animation.
class GemData {
public:
    // Flying speed (world units per second) when the crown is first active.
    float initialMoveSpeed = 1;
    // Added to the flying speed every frame while flying.
    float acceleration = 1;
    // Seconds of the pick-up animation.
    float scaleTime = 0;
    // Uniform scale over the pick-up animation, evaluated at 0..1.
    engine::AnimationCurve scale;

    static void Reflect(engine::TypeBuilder<GemData>& t) {
        t.Name("GemData");
        t.Field("initialMoveSpeed", &GemData::initialMoveSpeed);
        t.Field("acceleration", &GemData::acceleration);
        t.Field("scaleTime", &GemData::scaleTime);
        t.Field("scale", &GemData::scale);
    }
};
