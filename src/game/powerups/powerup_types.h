#pragma once

// Makes the power-up components and records known to data files.
void RegisterPowerUpTypes();
