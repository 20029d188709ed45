#pragma once

// Registers every game type data files may name: game flow, road, vehicle and the first forms of
// the score system, audio and power-ups.
void RegisterGameTypes();
