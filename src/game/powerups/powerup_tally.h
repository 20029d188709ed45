#pragma once

#include <array>

// What the power-ups did over the process's life, for the run report (like the traffic's own
// counts): boxes placed, power-ups started by kind, bullets fired and the obstacles, traffic
// and crates they broke, crowns the magnet drew in. Main thread only.
struct PowerUpTally {
    int boxesPlaced = 0;
    std::array<int, 5> collected{};  // by PowerUp::PowerUpType
    int bulletsFired = 0;
    int bulletsSmashed = 0;
    int crownsByMagnet = 0;

    static PowerUpTally& Get() {
        static PowerUpTally tally;
        return tally;
    }
    static void Reset() { Get() = PowerUpTally{}; }
};
