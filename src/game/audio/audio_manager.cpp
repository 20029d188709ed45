/*
 * Records sound requests without playing them. Positional calls drop their place and pass on to
 * PlaySound, which keeps the latest group name and raises the count; power-up outcomes first
 * choose a group.
 */
#include "game/audio/audio_manager.h"

#include "platform/core/transform.h"

void AudioManager::PlaySound(std::string_view group, int /*variation*/) {
    last_sound_.assign(group);
    ++sounds_requested_;
}

void AudioManager::PlaySoundAtPosition(std::string_view group, engine::Vec3 /*position*/) {
    PlaySound(group, 0);
}

void AudioManager::PlaySoundAtTransform(std::string_view group, const engine::Transform& /*at*/) {
    PlaySound(group, 0);
}

void AudioManager::CollectPowerup(const engine::Transform& car, CollectOutcome outcome) {
    switch (outcome) {
        case CollectOutcome::success:
            PlaySoundAtPosition("PowerupCollectSuccess", car.Position());
            return;
        case CollectOutcome::queue:
            PlaySoundAtPosition("PowerupCollectQueue", car.Position());
            return;
        case CollectOutcome::fail:
            PlaySoundAtPosition("PowerupCollectFail", car.Position());
            return;
        // Leaves the switch for the general pick-up sound below, as does a value outside the
        // enumerators; the other cases return first.
        case CollectOutcome::unknown:
            break;
    }
    PlaySoundAtPosition("PowerupCollect", car.Position());
}
