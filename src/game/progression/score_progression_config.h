#pragma once

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "platform/reflect/reflect.h"

// Coins paid to reach a multiplier level. Level 0's price is never charged.
struct BaseMultiplierLevel {
    int price = 0;

    static void Reflect(engine::TypeBuilder<BaseMultiplierLevel>& t) {
        t.Name("BaseMultiplierLevel").Namespace("com.kestrune.driftgame");
        t.Field("price", &BaseMultiplierLevel::price);
    }
};

struct ScoreMultiplierLevel : BaseMultiplierLevel {
    float scoreMultiplier = 1;

    static void Reflect(engine::TypeBuilder<ScoreMultiplierLevel>& t) {
        t.Name("ScoreMultiplierLevel").Namespace("com.kestrune.driftgame");
        t.Base<BaseMultiplierLevel>();
        t.Field("scoreMultiplier", &ScoreMultiplierLevel::scoreMultiplier);
    }
};

struct CoinMultiplierLevel : BaseMultiplierLevel {
    int coinMultiplier = 1;  // coins per crown

    static void Reflect(engine::TypeBuilder<CoinMultiplierLevel>& t) {
        t.Name("CoinMultiplierLevel").Namespace("com.kestrune.driftgame");
        t.Base<BaseMultiplierLevel>();
        t.Field("coinMultiplier", &CoinMultiplierLevel::coinMultiplier);
    }
};

// A list of purchasable levels. Every read clamps into the list, and an empty list (refused by
// the config check) reads as one free level, so no level number ever reads outside it.
template <class T>
class LeveledStruct {
public:
    static constexpr int kNoPrice = INT_MAX;  // the price past the last level

    const std::vector<T>& Levels() const { return _levels; }
    int Count() const { return static_cast<int>(_levels.size()); }
    bool IsMaxLevel(int level) const { return level >= Count() - 1; }
    // Buying level k costs the price stored on entry k.
    int GetNextLevelPrice(int level) const {
        if (IsMaxLevel(level))
            return kNoPrice;
        return At(level + 1).price;
    }

    std::vector<T> _levels;

protected:
    const T& At(int level) const {
        static const T kFallback{};
        if (_levels.empty())
            return kFallback;
        return _levels[static_cast<std::size_t>(std::clamp(level, 0, Count() - 1))];
    }
};

class CoinMultiplierLevels : public LeveledStruct<CoinMultiplierLevel> {
public:
    int GetCoinMultiplier(int level) const { return At(level).coinMultiplier; }

    static void Reflect(engine::TypeBuilder<CoinMultiplierLevels>& t) {
        t.Name("CoinMultiplierLevels").Namespace("com.kestrune.driftgame");
        // The list lives in the base: seen as a member of this type for the data files.
        t.Field("_levels", static_cast<std::vector<CoinMultiplierLevel> CoinMultiplierLevels::*>(
                               &CoinMultiplierLevels::_levels));
    }
};

class ScoreMultiplierLevels : public LeveledStruct<ScoreMultiplierLevel> {
public:
    float GetScoreMultiplier(int level) const { return At(level).scoreMultiplier; }

    static void Reflect(engine::TypeBuilder<ScoreMultiplierLevels>& t) {
        t.Name("ScoreMultiplierLevels").Namespace("com.kestrune.driftgame");
        t.Field("_levels", static_cast<std::vector<ScoreMultiplierLevel> ScoreMultiplierLevels::*>(
                               &ScoreMultiplierLevels::_levels));
    }
};

// The economy's tuning: multiplier levels and the score each level needs.
class ScoreProgressionSystemConfig {
public:
    CoinMultiplierLevels coinMultiplierLevels;
    ScoreMultiplierLevels scoreMultiplierLevels;
    std::vector<int> _levelProgress;

    // Levels past the end of the list all need the last entry's score.
    int GetScoreNeeded(int level) const {
        if (_levelProgress.empty())
            return INT_MAX;
        const int last = static_cast<int>(_levelProgress.size()) - 1;
        return _levelProgress[static_cast<std::size_t>(std::clamp(level, 0, last))];
    }

    // Checks what the economy divides by and charges: every list has an entry, level targets
    // are above 0, prices not negative, multipliers above 0. Logs an error naming `asset` and
    // the entry for each fault found; true when there is none.
    bool Validate(std::string_view asset) const;

    // What the game runs on when the authored config is missing or refused: one level of each
    // multiplier at ×1 and a target no run reaches.
    static const ScoreProgressionSystemConfig& Fallback();

    static void Reflect(engine::TypeBuilder<ScoreProgressionSystemConfig>& t) {
        t.Name("ScoreProgressionSystemConfig").Namespace("com.kestrune.driftgame");
        t.Field("coinMultiplierLevels", &ScoreProgressionSystemConfig::coinMultiplierLevels);
        t.Field("scoreMultiplierLevels", &ScoreProgressionSystemConfig::scoreMultiplierLevels);
        t.Field("_levelProgress", &ScoreProgressionSystemConfig::_levelProgress);
    }
};
