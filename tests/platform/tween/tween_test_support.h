#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/tween/transform_tweens.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace tween_test {

// An engine with a tween manager on its frame, stepped at 60 Hz.
class TweenFixture : public testing_support::EngineFixture {
protected:
    // Linear, so values are easy to predict.
    engine::Tween Animate(float& value, float end, float duration) {
        return tweens
            .To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
            .SetEase(engine::Ease::Linear);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

    // Destroyed after the engine (the fixture tears the engine down first), as in the game.
    std::unique_ptr<engine::TweenManager> owner_ = engine::TweenManager::Install(engine);
    engine::TweenManager& tweens = *owner_;
};

// Records callbacks as letters, to compare orders as text.
struct Trace {
    std::string text;
    auto Mark(char c) {
        return [this, c] { text += c; };
    }
};

}  // namespace tween_test
