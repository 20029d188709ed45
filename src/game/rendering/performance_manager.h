#pragma once

#include <optional>

#include "game/rendering/quality_change_event.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"

namespace engine {
class Camera;
struct DeviceCapabilities;
}  // namespace engine

class LowResBlitter;

// The game's two quality levels. The device decides the level once per run of the game; the
// player may override it, and the choice is kept under "LowQuality". Applying a level sets the
// blit's resolution and grading, shadows, the far plane and the depth texture, then tells the
// listeners (the height fog, the car model's blob shadow).
class PerformanceManager : public engine::Component {
public:
    static constexpr const char* LowQuality = "LowQuality";
    static constexpr float kLowQualityRatio = 0.7f;

    engine::Handle<LowResBlitter> _lowResBlitter;
    engine::Handle<engine::Camera> _camera;
    float _cameraFarHigh = 400;
    float _cameraFarLow = 300;
    QualityChangeEvent onQualityChange;

    static PerformanceManager* Instance() { return _instance.Get(); }

    bool IsLowQuality() const { return _isLowQuality; }
    // Every write applies the level and saves it, also when it does not change.
    void SetIsLowQuality(bool isLowQuality);

    // 1 when the device is capable (high quality), else 0; worked out once per run.
    static int GetMaxLevel();
    // The rule GetMaxLevel applies to what the device reports.
    static int LevelFor(const engine::DeviceCapabilities& device);
    // Forget the device level, so the next GetMaxLevel asks the device again (tests).
    static void ForgetCachedLevel() { _cachedLevel = -1; }

    // A level the next manager to start applies once after the saved one, as if the player had
    // chosen it (the command line's --quality).
    static void RequestLevelAtStart(std::optional<bool> isLowQuality) {
        levelAtStart_ = isLowQuality;
    }

    void Save() const;

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<PerformanceManager>& t);

private:
    static inline engine::InstanceSlot<PerformanceManager> _instance;
    static inline int _cachedLevel = -1;
    static inline std::optional<bool> levelAtStart_;
    bool _isLowQuality = false;
};
