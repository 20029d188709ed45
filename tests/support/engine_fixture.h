#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"

namespace testing_support {

// A fresh engine per test, stepped by hand at a fixed frame time (60 Hz unless told otherwise).
class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            engine.Step(dt);
    }

    // Torn down before the test's own members, which the engine's last hooks may still use.
    void TearDown() override { owned_.reset(); }

private:
    std::unique_ptr<engine::Engine> owned_ = std::make_unique<engine::Engine>();

protected:
    engine::Engine& engine = *owned_;
};

}  // namespace testing_support
