/*
 * Opens the gift box in a routine: the clip starts, a wait follows, then the confetti systems
 * play. OpenGift keeps the routine's handle so that a new call can replace the one still running.
 */
#include "game/vehicle/gift_box.h"

#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

void GiftBox::Reflect(engine::TypeBuilder<GiftBox>& t) {
    t.Name("GiftBox").Namespace("com.kestrune.driftgame");
    t.Base<engine::Component>();
    t.Field("_confettiParticleSystem", &GiftBox::_confettiParticleSystem);
    t.Field("_timeBeforeConfettiPlays", &GiftBox::_timeBeforeConfettiPlays);
}

void GiftBox::OpenGift() {
    // Without this stop, a second call during the wait would leave two routines, and the confetti
    // would be played twice.
    StopRoutine(opening_);
    opening_ = StartRoutine(OpenGiftCo());
}

engine::Routine GiftBox::OpenGiftCo() {
    if (auto* player = GetComponent<engine::ClipPlayer>()) {
        player->Stop();
        player->Play(kOpeningClip);
    } else {
        engine::Log::Warning("GiftBox {0}: no clip player for \"{1}\"", gameObject().name(),
                             kOpeningClip);
    }
    co_await engine::WaitForSeconds{_timeBeforeConfettiPlays};
    // Like the engine's particle play, the confetti's own systems below it burst with it (one
    // colour each).
    if (engine::ParticleSystem* confetti = _confettiParticleSystem.Get()) {
        // Drops the pointers of an earlier opening before the member list is used again.
        confettiSystems_.clear();
        confetti->gameObject().GetComponentsInChildren(confettiSystems_, true);
        for (engine::ParticleSystem* system : confettiSystems_)
            system->Play();
    }
}
