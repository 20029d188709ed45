#pragma once

#include "game/track/gem_data.h"
#include "game/track/gobject.h"
#include "game/vehicle/contact_services.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/serialize/asset_ref.h"

class Car;

// A crown on the road. Driven through, it rides with the car while it scales along its curve
// and then disappears; caught by the coin magnet, it first flies to the car, faster every frame.
// Its coin is counted once, however many ways reach it.
class Gem : public GObject, public CollectableCrown {
public:
    Gem() { _type = GObjectType::Crown; }
    Gem(const Gem& other) = default;

    bool Collected() const { return _collected; }
    void SetCollected(bool collected) override { _collected = collected; }
    void SetData(engine::AssetRef<GemData> data) { _data = std::move(data); }
    float MoveSpeed() const { return _moveSpeed; }

    // Starts the pick-up routine.
    void PickedUp() override;
    // True the first time only: the car counts this crown's coin once.
    bool ClaimCoin() override;

    // A crown placed again starts on the road, uncounted.
    void Reset() override;
    void Start() override;
    void Update() override;

    // Authored fields (data files use these names).
    bool _collected = false;
    float _moveSpeed = 1;
    engine::Handle<Car> _car;
    engine::AssetRef<GemData> _data;

    static void Reflect(engine::TypeBuilder<Gem>& t);

private:
    engine::Routine PickedUpCo();
    Car* FindCar();

    bool counted_ = false;
};
