#pragma once

// Registers the trusted clock, its configuration and car progression for data files.
void RegisterClockAndCarTypes();
