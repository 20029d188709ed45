#pragma once

// The five component tweens. Each animates one property of its own object:
//   AlphaTween     the alpha of the canvas group on its object (taken when it is created)
//   ColorTween     the colour of an authored graphic (_graphic)
//   PositionTween  the local position (a UI rectangle's anchored position), or a punch of it
//   RotationTween  the local rotation by Euler angles in degrees, or a punch of it
//   ScaleTween     the local scale, or a punch of it
// Position and rotation reset and tween in the same local space, so a tween under a moved or
// turned parent starts and ends where its settings say. An alpha or colour tween without its
// target logs one error and never plays.

#include "game/tween/base_tween.h"
#include "game/tween/tween_settings.h"
#include "platform/core/handle.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace com::kestrune::tween {

class AlphaTween : public BaseTween<AlphaTweenSettings> {
public:
    engine::Handle<engine::CanvasGroup> _canvasGroup;  // taken when created

    void Awake() override;
    void Reset(const AlphaTweenSettings& settings) override;
    engine::Tween StartTween(const AlphaTweenSettings& settings) override;

    static void Reflect(engine::TypeBuilder<AlphaTween>& t);

private:
    engine::CanvasGroup* Target();
    bool reported_ = false;
};

class ColorTween : public BaseTween<ColorTweenSettings> {
public:
    engine::Handle<engine::Graphic> _graphic;  // authored

    void Reset(const ColorTweenSettings& settings) override;
    engine::Tween StartTween(const ColorTweenSettings& settings) override;

    static void Reflect(engine::TypeBuilder<ColorTween>& t);

private:
    engine::Graphic* Target();
    bool reported_ = false;
};

class PositionTween : public BaseTween<PositionTweenSettings> {
public:
    void Reset(const PositionTweenSettings& settings) override;
    engine::Tween StartTween(const PositionTweenSettings& settings) override;

    static void Reflect(engine::TypeBuilder<PositionTween>& t);
};

class RotationTween : public BaseTween<RotationTweenSettings> {
public:
    void Reset(const RotationTweenSettings& settings) override;
    engine::Tween StartTween(const RotationTweenSettings& settings) override;

    static void Reflect(engine::TypeBuilder<RotationTween>& t);
};

class ScaleTween : public BaseTween<ScaleTweenSettings> {
public:
    void Reset(const ScaleTweenSettings& settings) override;
    engine::Tween StartTween(const ScaleTweenSettings& settings) override;

    static void Reflect(engine::TypeBuilder<ScaleTween>& t);
};

}  // namespace com::kestrune::tween
