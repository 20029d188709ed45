#pragma once

#include <memory>

#include "game/game/game_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_environment.h"
#include "platform/serialize/asset_database.h"
#include "support/engine_fixture.h"

namespace tools_test {

// An engine with every game type registered and the data files the game ships with.
class ShippedAssetsFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        RegisterGameTypes();
        assets = std::make_unique<engine::AssetDatabase>(DRIFT_ASSETS);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        assets.reset();
    }

    std::unique_ptr<engine::AssetDatabase> assets;
};

}  // namespace tools_test
