/*
 * Checks an authored economy config before play and supplies a stand-alone replacement when it
 * cannot be used. Validate runs both multiplier lists through one shared check, then tests the
 * level targets, and logs each fault as it goes, so one run shows a designer the whole list of
 * faults.
 */
#include "game/progression/score_progression_config.h"

#include <cmath>

#include "platform/core/log.h"

namespace {

// The multiplier callable reads the field that differs between the two level types. An empty list
// ends the check at once; other faults only clear ok, so later entries are still looked at.
template <class Levels, class Multiplier>
bool CheckLevels(std::string_view asset, const char* list, const Levels& levels,
                 Multiplier multiplier) {
    bool ok = true;
    if (levels.Levels().empty()) {
        engine::Log::Error("{0}: {1} has no level; it needs at least one", asset, list);
        return false;
    }
    for (std::size_t i = 0; i < levels.Levels().size(); ++i) {
        const auto& level = levels.Levels()[i];
        if (level.price < 0) {
            engine::Log::Error("{0}: {1}.{2}.price is {3}; a price cannot be negative", asset, list,
                               i, level.price);
            ok = false;
        }
        const double m = multiplier(level);
        // Written as !(m > 0) so that NaN fails as well; isfinite then refuses infinity.
        if (!(m > 0) || !std::isfinite(m)) {
            engine::Log::Error("{0}: {1}.{2} has multiplier {3}; a multiplier must be above 0",
                               asset, list, i, m);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool ScoreProgressionSystemConfig::Validate(std::string_view asset) const {
    bool ok = CheckLevels(asset, "coinMultiplierLevels", coinMultiplierLevels,
                          [](const CoinMultiplierLevel& l) { return double(l.coinMultiplier); });
    // The call stands left of && so that it runs, and logs, even when the coin list has already
    // failed.
    ok = CheckLevels(asset, "scoreMultiplierLevels", scoreMultiplierLevels,
                     [](const ScoreMultiplierLevel& l) { return double(l.scoreMultiplier); }) &&
         ok;
    if (_levelProgress.empty()) {
        engine::Log::Error("{0}: _levelProgress has no level; it needs at least one", asset);
        ok = false;
    }
    for (std::size_t i = 0; i < _levelProgress.size(); ++i) {
        if (_levelProgress[i] <= 0) {
            // The progress fills and the distance to the target divide by it.
            engine::Log::Error("{0}: _levelProgress.{1} is {2}; a level target must be above 0",
                               asset, i, _levelProgress[i]);
            ok = false;
        }
    }
    return ok;
}

// Built on the first call and kept until the program ends, so a pointer to it can be held. Each
// list has one default entry (price 0, multiplier 1), which is also its last level, so no upgrade
// is on sale.
const ScoreProgressionSystemConfig& ScoreProgressionSystemConfig::Fallback() {
    static const ScoreProgressionSystemConfig fallback = [] {
        ScoreProgressionSystemConfig c;
        c.coinMultiplierLevels._levels.push_back({});
        c.scoreMultiplierLevels._levels.push_back({});
        c._levelProgress.push_back(INT_MAX);
        return c;
    }();
    return fallback;
}
