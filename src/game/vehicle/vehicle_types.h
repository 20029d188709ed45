#pragma once

// Makes the car, its steering, the chase camera and their tuning assets known to data files.
void RegisterVehicleTypes();
