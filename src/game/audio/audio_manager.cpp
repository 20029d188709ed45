#include "game/audio/audio_manager.h"

void AudioManager::PlaySound(std::string_view group, int /*variation*/) {
    last_sound_.assign(group);
    ++sounds_requested_;
}

void AudioManager::PlaySoundAtPosition(std::string_view group, engine::Vec3 /*position*/) {
    PlaySound(group, 0);
}
