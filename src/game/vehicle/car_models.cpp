// The player car's model operations: making, replacing and sliding the selected car's model
// under the model holder, and the garage's turntable turn.
#include "game/vehicle/car.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/tween/transform_tweens.h"

namespace {

// How far a model slides out and in along world x when the garage changes cars.
constexpr float kCarSwitchDistance = 7;

// A copy of the selected car's model under the holder, its blob shadow following the quality
// setting; null, with an error, when the selected car has no model or its model no CarModel.
CarModel* MakeSelectedModel(const CarModelSelection& selection, engine::GameObject& holder) {
    engine::GameObject* model = selection.CurrentSeletctedCarModel().Get();
    if (!model) {
        engine::Log::Error("Car: the selected car {0} has no model; the car drives without one",
                           selection.CarSelected());
        return nullptr;
    }
    engine::GameObject& copy = engine::Instantiate(*model, &holder.transform());
    CarModel* carModel = copy.GetComponent<CarModel>();
    if (!carModel) {
        engine::Log::Error("Car: the model of car {0} has no CarModel", selection.CarSelected());
        // The copy already hangs under the holder and would stay there as an unmanaged object.
        engine::Destroy(copy);
        return nullptr;
    }
    auto* quality = engine::FindObjectOfType<QualityNotifier>();
    // Start only registers for changes, so the present setting is applied here. Without a notifier
    // the quality counts as high and the shadow is off.
    carModel->OnQualityChange(quality && quality->IsLowQuality());
    return carModel;
}

}  // namespace

// The result is cached as a component handle and cast back on each call; the scene is searched
// only while that cast gives null.
CarModelSelection* Car::Selection() {
    if (auto* selection = dynamic_cast<CarModelSelection*>(selection_.value.Get()))
        return selection;
    auto* found = engine::FindObjectOfType<CarModelSelection>(true);
    selection_.value = dynamic_cast<engine::Component*>(found);
    return found;
}

void Car::CheckCarModels() const {
    if (const GarageData* garage = _garageData.Get())
        garage->CheckCars(_garageData.Name().empty() ? "garage data" : _garageData.Name(), true);
}

CarModel* Car::CurrentModel() const {
    return dynamic_cast<CarModel*>(_currentCarModel.Get());
}

// Gives the template's name, not the copy's, and an empty view when no template is set. The view
// does not own its text, so it should not be stored.
std::string_view Car::ShownCarName() const {
    engine::GameObject* shown = shownTemplate_.value.Get();
    return shown ? std::string_view(shown->name()) : std::string_view();
}

void Car::InstantiateCurrentCarModel() {
    if (_currentCarModel)
        return;
    // A listener may supply the model itself. The second check then keeps it; without that check
    // another model would be made and the supplied one would lose its handle.
    onCarModelNeeded_.Invoke();
    if (_currentCarModel)
        return;
    CarModelSelection* selection = Selection();
    engine::GameObject* holder = _carModelHolder.Get();
    if (!selection || !holder)
        return;
    shownTemplate_.value = selection->CurrentSeletctedCarModel();
    // A failed attempt stores null, so the next call tries again.
    _currentCarModel = MakeSelectedModel(*selection, *holder);
}

void Car::DestroyCurrentCarModel() {
    if (engine::Component* model = _currentCarModel.Get())
        engine::Destroy(model->gameObject());
    // Cleared at once because ResetCarModel creates the new model right after this, and creation
    // returns early while a model is set.
    _currentCarModel = nullptr;
}

void Car::ResetCarModel() {
    DestroyCurrentCarModel();
    InstantiateCurrentCarModel();
}

void Car::CarWasChanged(bool leftArrow) {
    // While the old model is still sliding out, further presses are ignored, so the stored tween
    // is not replaced midway.
    if (_moveTween.value.IsPlaying())
        return;
    CarModelSelection* selection = Selection();
    engine::GameObject* holder = _carModelHolder.Get();
    if (!selection || !holder)
        return;
    const GarageData* garage = _garageData.Get();
    const float time = garage ? garage->carGarageTimeToSwitchCars : 0.2f;
    const engine::Ease ease = garage ? garage->carGarageCarSwitchEase : engine::Ease::OutQuad;
    // With the holder at x = 0, the left arrow sends the old model to +7 and starts the new one at
    // -7; the right arrow mirrors both.
    const float side = leftArrow ? 1.0f : -1.0f;

    engine::Component* oldModel = _currentCarModel.Get();
    // A step past either end of the list is ignored by the selection, so the same car slides out
    // and a fresh copy of it slides in.
    selection->SetCarSelected(selection->CarSelected() + (leftArrow ? -1 : 1));
    const float holderX = holder->transform().Position().x;
    if (oldModel) {
        // The callback holds a handle, not a pointer, because the model may be destroyed by other
        // means before the slide ends.
        engine::Handle<engine::GameObject> old(&oldModel->gameObject());
        _moveTween.value =
            engine::MoveXTo(oldModel->transform(), holderX + kCarSwitchDistance * side, time)
                .SetEase(ease)
                .OnComplete([old] {
                    if (engine::GameObject* object = old.Get())
                        engine::Destroy(*object);
                });
    }
    _currentCarModel = nullptr;

    shownTemplate_.value = selection->CurrentSeletctedCarModel();
    CarModel* carModel = MakeSelectedModel(*selection, *holder);
    _currentCarModel = carModel;
    if (!carModel)
        return;
    engine::Transform& t = carModel->transform();
    engine::Vec3 position = t.Position();
    position.x -= kCarSwitchDistance * side;
    t.SetPosition(position);
    // Applied before the slide starts, so an unclaimed car comes in already as a silhouette.
    carModel->SetHidden(!selection->SelectedCarIsClaimed());
    // The start was shifted in world space, but the end is the holder's local origin, so the model
    // lands on it however the turntable is turned.
    engine::LocalMoveTo(t, engine::Vec3(0), time).SetEase(ease);
}

void Car::EnteredGarage() {
    engine::GameObject* holder = _carModelHolder.Get();
    if (!holder)
        return;
    const GarageData* garage = _garageData.Get();
    const float rotation = garage ? garage->carGarageRotation : 230.0f;
    const float time = garage ? garage->carGarageTimeToRotate : 0.5f;
    // Subtracting a full turn keeps the same facing: 230 becomes -130 degrees.
    engine::LocalRotateTo(holder->transform(), engine::Euler(0, rotation - 360, 0), time)
        .SetEase(garage ? garage->rotateCarEase : engine::Ease::InOutQuad);
}

void Car::ExitedGarage() {
    engine::GameObject* holder = _carModelHolder.Get();
    if (!holder)
        return;
    const GarageData* garage = _garageData.Get();
    const float time = garage ? garage->carGarageTimeToRotate : 0.5f;
    // Leaving turns the holder to no rotation in world space, whereas entering sets its rotation
    // relative to its parent.
    engine::RotateTo(holder->transform(), engine::QuatIdentity(), time)
        .SetEase(garage ? garage->rotateCarEase : engine::Ease::InOutQuad);
}
