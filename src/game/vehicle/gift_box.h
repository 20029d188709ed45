#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflect.h"
#include "platform/render/particle_system.h"

// The garage's gift box: opening it plays the "Giftbox_Opening" clip on the box's clip player
// (the lid flies off) and, a moment later, the confetti.
class GiftBox : public engine::Component {
public:
    static constexpr const char* kOpeningClip = "Giftbox_Opening";

    // Starts the opening on the gift object (again from the start if it is opening).
    void OpenGift();

    engine::Handle<engine::ParticleSystem> _confettiParticleSystem;
    float _timeBeforeConfettiPlays = 0.1f;

    static void Reflect(engine::TypeBuilder<GiftBox>& t);

private:
    engine::Routine OpenGiftCo();

    engine::RoutineHandle opening_;
    std::vector<engine::ParticleSystem*> confettiSystems_;
};
