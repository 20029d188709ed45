/*
 * Settles on one of two quality levels and pushes it out to the rendering objects. On waking, the
 * manager takes the device's level as the default, reads the saved choice over it, and applies the
 * result through SetIsLowQuality, the one path by which a level takes effect. That path also
 * saves, so after a first start the stored value decides and the device's level no longer does.
 */
#include "game/rendering/performance_manager.h"

#include "game/rendering/low_res_blitter.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/device_info.h"
#include "platform/render/render_settings.h"
#include "platform/store/save_store.h"

void PerformanceManager::Reflect(engine::TypeBuilder<PerformanceManager>& t) {
    t.Name("PerformanceManager").Base<engine::Component>();
    t.Field("_lowResBlitter", &PerformanceManager::_lowResBlitter);
    t.Field("_camera", &PerformanceManager::_camera);
    t.Field("_cameraFarHigh", &PerformanceManager::_cameraFarHigh);
    t.Field("_cameraFarLow", &PerformanceManager::_cameraFarLow);
}

// All four limits must be met together: shader level 30, 1500 MB, 3 cores and 2000 MHz give 1,
// while the same device at 1999 MHz gives 0.
int PerformanceManager::LevelFor(const engine::DeviceCapabilities& d) {
    // Graphics memory and texture size are logged but do not count; a value the device does not
    // know reads 0 and so counts as low.
    const bool capable = d.shaderLevel >= 30 && d.systemMemoryMB >= 1500 && d.processorCount >= 3 &&
                         d.processorMHz >= 2000;
    return capable ? 1 : 0;
}

int PerformanceManager::GetMaxLevel() {
    // -1 marks a level not yet worked out, since 0 and 1 are both real answers.
    if (_cachedLevel != -1)
        return _cachedLevel;
    const engine::DeviceCapabilities d = engine::Device().Read();
    engine::Log::Info(
        "TextureMemory {0}, ShaderLevel {1}, SystemMemory {2}, maxTextureSize {3}, mhz {4}, "
        "cores {5}",
        d.graphicsMemoryMB, d.shaderLevel, d.systemMemoryMB, d.maxTextureSize, d.processorMHz,
        d.processorCount);
    _cachedLevel = LevelFor(d);
    return _cachedLevel;
}

void PerformanceManager::Awake() {
    _instance.Set(this);
    engine::QualitySettings::SetTargetFrameRate(60);
    const int level = GetMaxLevel();
    _isLowQuality = level == 0;
    const int stored = engine::SaveStore().GetInt(LowQuality, level == 0 ? 1 : 0);
    SetIsLowQuality(stored != 0);
    if (levelAtStart_) {
        // The request is taken out and cleared before it is applied, so a manager that wakes later
        // does not apply it again.
        const bool requested = *levelAtStart_;
        levelAtStart_.reset();
        SetIsLowQuality(requested);
    }
}

void PerformanceManager::OnDestroy() {
    // A manager whose place in the slot has been taken by another must not clear the newer one.
    if (_instance.Peek() == this)
        _instance.Clear();
}

void PerformanceManager::SetIsLowQuality(bool isLowQuality) {
    _isLowQuality = isLowQuality;
    LowResBlitter* blitter = _lowResBlitter.Get();
    engine::Camera* own = GetComponent<engine::Camera>();
    if (blitter) {
        blitter->SetDownScaleRatio(isLowQuality ? kLowQualityRatio : 1.0f);
        blitter->SetEnablePostEffect(!isLowQuality);
    }
    engine::QualitySettings::SetShadows(!isLowQuality);
    if (engine::Camera* camera = _camera.Get())
        camera->SetFarClipPlane(isLowQuality ? _cameraFarLow : _cameraFarHigh);
    // The depth texture belongs to the camera on this same object, which need not be the assigned
    // _camera whose far plane is set above.
    if (own)
        own->SetDepthTextureEnabled(!isLowQuality);
    if (!onQualityChange.Empty())
        onQualityChange.Invoke(_isLowQuality);
    Save();
}

void PerformanceManager::Save() const {
    engine::KeyValueStore& store = engine::SaveStore();
    store.SetInt(LowQuality, _isLowQuality ? 1 : 0);
    store.Flush();
}
