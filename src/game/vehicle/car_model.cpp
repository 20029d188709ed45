/*
 * Manages the look of one car model: wheel angle, blob shadow and the switch between its own
 * materials and a flat hidden one. The renderer list and the remembered materials are parallel,
 * matched by index, and both are filled on first need, so SetHidden works before Start. The own
 * materials have to be remembered before the hidden one is first applied. Start registers for
 * quality changes and OnDestroy undoes that.
 */
#include "game/vehicle/car_model.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

// Renderers, remembered materials, the gathered flag and the quality handle are left at their
// defaults, because the template's renderer handles would make the copy repaint the template. An
// existing hidden material is shared, not cloned.
CarModel::CarModel(const CarModel& other)
    : engine::Component(other),
      _leftWheel(other._leftWheel),
      _rightWheel(other._rightWheel),
      _blobShadowTrans(other._blobShadowTrans),
      _name(other._name),
      _hiddenMaterial(other._hiddenMaterial),
      hiddenColor(other.hiddenColor),
      _wheelRotationSensitivity(other._wheelRotationSensitivity),
      _wheelAngleClamp(other._wheelAngleClamp) {}

void CarModel::Reflect(engine::TypeBuilder<CarModel>& t) {
    t.Name("CarModel");
    t.Base<engine::Component>();
    t.Field("_leftWheel", &CarModel::_leftWheel);
    t.Field("_rightWheel", &CarModel::_rightWheel);
    t.Field("_blobShadowTrans", &CarModel::_blobShadowTrans);
    t.Field("_name", &CarModel::_name);
    t.Field("hiddenColor", &CarModel::hiddenColor);
    t.Field("_wheelRotationSensitivity", &CarModel::_wheelRotationSensitivity);
    t.Field("_wheelAngleClamp", &CarModel::_wheelAngleClamp);
}

void CarModel::Start() {
    if (auto* quality = engine::FindObjectOfType<QualityNotifier>()) {
        quality->AddQualityListener(*this);
        // Kept so that OnDestroy unregisters from the same notifier without searching the scene
        // again.
        quality_ = dynamic_cast<engine::Component*>(quality);
    }
    // A model hidden before its first frame (the garage slides a locked car in at once) has
    // already remembered its own materials; taking them again now would remember the hidden
    // one and keep the car hidden for good.
    if (_historyMaterial.empty())
        FetchHistoryMaterial();
}

void CarModel::OnDestroy() {
    if (auto* quality = dynamic_cast<QualityNotifier*>(quality_.Get()))
        quality->RemoveQualityListener(*this);
    quality_ = nullptr;
}

engine::Transform* CarModel::BlobShadowTrans() const {
    engine::GameObject* shadow = _blobShadowTrans.Get();
    return shadow ? &shadow->transform() : nullptr;
}

void CarModel::OnQualityChange(bool isLowQuality) {
    if (engine::GameObject* shadow = _blobShadowTrans.Get())
        shadow->SetActive(isLowQuality);
}

void CarModel::SetRotationForWheels(float ratio) {
    engine::GameObject* left = _leftWheel.Get();
    engine::GameObject* right = _rightWheel.Get();
    if (!left || !right)
        return;
    // At the default sensitivity of 3000, a movement of 0.01 gives 30 degrees, while 0.05 gives
    // 150 and is cut to 60 below.
    float angle = _wheelRotationSensitivity * ratio;
    // A non-finite movement (a zero-width screen) leaves the wheels straight.
    if (!(angle == angle))
        angle = 0;
    // The limit must not be negative, since std::clamp needs its lower bound to be no greater than
    // its upper one.
    angle = std::clamp(angle, -_wheelAngleClamp, _wheelAngleClamp);
    const engine::Quat rotation = engine::Euler(0, 0, angle);
    left->transform().SetLocalRotation(rotation);
    right->transform().SetLocalRotation(rotation);
}

void CarModel::GatherRenderers() {
    // Set even if nothing is found, so a model without renderers is searched only once.
    renderersGathered_ = true;
    if (!_renderers.empty())
        return;
    std::vector<engine::MeshRenderer*> found;
    gameObject().GetComponentsInChildren(found, true);
    const engine::Transform* shadow = BlobShadowTrans();
    for (engine::MeshRenderer* renderer : found) {
        // The shadow must keep its own material; the hidden one would turn it into a solid patch.
        if (shadow && renderer->transform().IsChildOf(*shadow))
            continue;
        _renderers.emplace_back(renderer);
    }
}

const std::vector<engine::Handle<engine::MeshRenderer>>& CarModel::Renderers() {
    if (!renderersGathered_)
        GatherRenderers();
    return _renderers;
}

void CarModel::FetchHistoryMaterial() {
    const auto& renderers = Renderers();
    // A slot is kept for a missing renderer as well, so that later indices still match.
    _historyMaterial.assign(renderers.size(), nullptr);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (engine::MeshRenderer* renderer = renderers[i].Get())
            _historyMaterial[i] = renderer->sharedMaterial();
    }
}

// The colour is read only when the material is made; changing hiddenColor afterwards does not
// alter it.
const std::shared_ptr<engine::Material>& CarModel::HiddenMaterial() {
    if (!_hiddenMaterial) {
        // Unlit: a flat silhouette that keeps the shape and hides the paint.
        _hiddenMaterial = std::make_shared<engine::Material>("Unlit");
        _hiddenMaterial->SetName("CarHidden");
        _hiddenMaterial->SetColor("_Color", hiddenColor);
    }
    return _hiddenMaterial;
}

void CarModel::SetHidden(bool hidden) {
    // Taken before any material is replaced, since the first call may come ahead of Start.
    if (_historyMaterial.empty())
        FetchHistoryMaterial();
    const auto& renderers = Renderers();
    const std::size_t count = std::min(renderers.size(), _historyMaterial.size());
    for (std::size_t i = 0; i < count; ++i) {
        engine::MeshRenderer* renderer = renderers[i].Get();
        if (!renderer)
            continue;
        // HiddenMaterial is called only when hiding, so a car that is never hidden does not create
        // one.
        renderer->SetSharedMaterial(hidden ? HiddenMaterial() : _historyMaterial[i]);
    }
}
