#pragma once

#include <string>

namespace engine {

// File name of the save store inside the data directory.
inline constexpr const char* kSaveStoreFileName = "save.db";

// The folder the game keeps its saves in: $XDG_DATA_HOME/drift, or ~/.local/share/drift when
// XDG_DATA_HOME is unset, empty or relative. Created if missing (a failure is logged and the
// path still returned, so the store then runs in memory only). Empty only if no home folder can
// be found at all. The app's --data-dir option replaces this.
std::string DefaultDataDirectory();

// The folder this run keeps its files in, as the runner chose it (the default above or
// --data-dir); empty when no runner set one (tests, tools). Files the game writes besides the
// store (captures, journals) go below it.
const std::string& DataFolder();
void SetDataFolder(std::string path);

// Creates `path` and any missing parents. True if it exists as a folder afterwards.
bool EnsureDirectory(const std::string& path);

}  // namespace engine
