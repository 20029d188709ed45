#pragma once

namespace engine {
struct AppContext;
}

// The trusted clock and car progression in a run of the game: the command line's time server,
// date address and device clock shift, the clock made at start (so the first network answer is
// in before the first menu), the car unlock check on entering the main menu and the results
// (until the menu makes it itself), and the report's "clock." and "cars." keys.
void SetUpClockAndCarsForRun(engine::AppContext& context);
