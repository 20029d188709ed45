#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/vehicle/car_services.h"
#include "game/vehicle/quality_listener.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/types.h"
#include "platform/reflect/reflect.h"

namespace engine {
class Material;
class MeshRenderer;
class Transform;
}  // namespace engine

// The 3D look of one car of the garage, on the root of its model template: the steered front
// wheels, the blob shadow, and the hidden look of a car not yet claimed.
class CarModel : public engine::Component, public CarWheels, public QualityChangeListener {
public:
    CarModel() = default;
    // A copy (a model made from its template) gathers its own renderers and materials.
    CarModel(const CarModel& other);
    CarModel& operator=(const CarModel&) = delete;

    // Both front wheels' local rotation becomes (0, 0, angle): the wheel objects stand under
    // mounts that put their z axis up, so the angle steers. angle = sensitivity x ratio, clamped.
    void SetRotationForWheels(float ratio) override;
    // The hidden material on every renderer, or each renderer's own material back.
    void SetHidden(bool hidden);
    // Remembers every renderer's current material as its own.
    void FetchHistoryMaterial();
    // The blob shadow shows exactly in low quality.
    void OnQualityChange(bool isLowQuality) override;

    engine::Transform* BlobShadowTrans() const;
    const std::string& Name() const { return _name; }
    // The renderers whose material the hidden look switches: those authored, else every mesh
    // renderer of the model except the blob shadow's, gathered on first use.
    const std::vector<engine::Handle<engine::MeshRenderer>>& Renderers();
    const std::vector<std::shared_ptr<engine::Material>>& HistoryMaterial() const {
        return _historyMaterial;
    }
    // The hidden material: authored, or an unlit one in hiddenColor made when first needed.
    const std::shared_ptr<engine::Material>& HiddenMaterial();

    engine::Handle<engine::GameObject> _leftWheel;
    engine::Handle<engine::GameObject> _rightWheel;
    engine::Handle<engine::GameObject> _blobShadowTrans;
    std::string _name;
    std::shared_ptr<engine::Material> _hiddenMaterial;
    // The dark slate silhouette of a car not yet claimed.
    engine::Color hiddenColor{0.16f, 0.19f, 0.24f, 1.0f};
    float _wheelRotationSensitivity = 3000;
    float _wheelAngleClamp = 60;

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CarModel>& t);

private:
    void GatherRenderers();

    std::vector<engine::Handle<engine::MeshRenderer>> _renderers;
    std::vector<std::shared_ptr<engine::Material>> _historyMaterial;
    bool renderersGathered_ = false;
    engine::Handle<engine::Component> quality_;
};
