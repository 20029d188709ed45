#pragma once

// Registers the utilities' components for data files.
void RegisterUtilsTypes();
