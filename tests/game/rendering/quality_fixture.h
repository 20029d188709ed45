/*
 * Gives the quality tests a device they can script, a clean start and a camera rig. SetUp clears
 * the store, the global render state, the cached level and the requested level, and installs the
 * fake device, so a test begins like a first launch on a capable phone. A test then adjusts the
 * device or the store before calling MakeRig, since the manager reads them as it starts.
 */
#pragma once

#include "game/rendering/low_res_blitter.h"
#include "game/rendering/performance_manager.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/device_info.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader.h"
#include "platform/store/save_store.h"
#include "support/engine_fixture.h"

namespace quality_test {

// A device that reports what the test says.
class FakeDevice final : public engine::DeviceInfo {
public:
    engine::DeviceCapabilities values;
    // Mutable because Read is const; it lets a test prove that the device is asked only once.
    mutable int reads = 0;
    engine::DeviceCapabilities Read() const override {
        ++reads;
        return values;
    }
};

// The capable phone of the threshold table: exactly at every limit.
inline engine::DeviceCapabilities Capable() {
    engine::DeviceCapabilities d;
    d.graphicsMemoryMB = 512;
    d.shaderLevel = 30;
    d.systemMemoryMB = 1500;
    d.maxTextureSize = 4096;
    d.processorMHz = 2000;
    d.processorCount = 3;
    return d;
}

// One core short of the limit of 3 and otherwise Capable, so a single failing value is enough to
// make it low.
inline engine::DeviceCapabilities Weak() {
    engine::DeviceCapabilities d = Capable();
    d.processorCount = 2;
    return d;
}

// A fresh store, device level and global render state per test, with a camera carrying the
// blit and the quality manager as the main scene has it.
class QualityFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::SaveStore().DeleteAll();
        engine::Shader::ResetGlobals();
        engine::QualitySettings::Reset();
        PerformanceManager::ForgetCachedLevel();
        PerformanceManager::RequestLevelAtStart(std::nullopt);
        device.values = Capable();
        engine::InstallDevice(&device);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The device is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        engine::InstallDevice(nullptr);
        engine::SaveStore().DeleteAll();
        engine::Shader::ResetGlobals();
        engine::QualitySettings::Reset();
        PerformanceManager::ForgetCachedLevel();
    }

    struct Rig {
        engine::GameObject* object;
        engine::Camera* camera;
        LowResBlitter* blitter;
        PerformanceManager* manager;
    };
    Rig MakeRig(const char* name = "MainCamera") {
        engine::GameObject& o = engine::GameObject::Create(name);
        // Kept inactive while it is put together, so that the manager starts only once its blitter
        // and camera are set.
        o.SetActive(false);
        o.SetTag("MainCamera");
        auto& camera = o.AddComponent<engine::Camera>();
        // Neither level uses 1000, so a test can see that the manager changed it.
        camera.SetFarClipPlane(1000);
        auto& blitter = o.AddComponent<LowResBlitter>();
        auto& manager = o.AddComponent<PerformanceManager>();
        manager._lowResBlitter = &blitter;
        manager._camera = &camera;
        o.SetActive(true);
        return {&o, &camera, &blitter, &manager};
    }

    FakeDevice device;
};

}  // namespace quality_test
