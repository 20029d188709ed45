// Streak sounds: each call raises a counter that lifts the pitch, and restarts the timer that
// returns the counter to 0. The pitch uses the counter before the increment.
#include <algorithm>

#include "game/audio/audio_manager.h"
#include "platform/core/transform.h"

// Stopping the old timer keeps an earlier call from clearing the counter in the middle of a
// streak.
void AudioManager::RestartStreakTimer(engine::RoutineHandle& timer, std::int32_t& counter,
                                      double seconds) {
    StopRoutine(timer);
    timer = StartRoutine(ResetStreakAfter(&counter, seconds));
}

// Holds a raw pointer to the counter across the wait, so the counter must outlive the routine;
// callers pass the manager's own members.
engine::Routine AudioManager::ResetStreakAfter(std::int32_t* counter, double seconds) {
    co_await engine::WaitForSeconds{seconds};
    *counter = 0;
}

void AudioManager::CollectCoin() {
    const float c = static_cast<float>(coinCount);
    // The first coin plays at 0.9, and the pitch rises to its cap of 1.5 once the counter is 11.
    Play2D("CoinCollect", 1, std::min(c / 11.0f * 0.6f, 0.6f) + 0.9f);
    ++coinCount;
    RestartStreakTimer(coinTimer, coinCount, 2.0);
}

void AudioManager::CollectTrophy(const engine::Transform& car) {
    const float c = static_cast<float>(trophyCollectCount);
    Attach("TrophyCollect", car, false, std::min(c / 12.0f, 1.0f) + 1.5f);
    ++trophyCollectCount;
    RestartStreakTimer(trophyCollectTimer, trophyCollectCount, 0.5);
}

// A drop off screen neither raises the streak nor restarts its timer.
void AudioManager::DropTrophy(const engine::Transform& tf) {
    if (!IsPositionOnScreen(tf.Position()))
        return;
    const float c = static_cast<float>(trophyDropCount);
    Attach("TrophyDrop", tf, false, std::min(c / 10.0f, 1.0f) + 1.0f);
    ++trophyDropCount;
    RestartStreakTimer(trophyDropTimer, trophyDropCount, 2.0);
}

void AudioManager::UISpark() {
    const float c = static_cast<float>(uiSparkCount);
    // Reaches the same 1.5 cap sooner than coins: a counter of 4 gives 1.2, and 8 gives 1.5.
    Play2D("UISpark", 1, std::min(c * 0.125f * 0.6f, 0.6f) + 0.9f);
    ++uiSparkCount;
    RestartStreakTimer(uiSparkTimer, uiSparkCount, 2.0);
}
