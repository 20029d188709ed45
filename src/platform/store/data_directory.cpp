#include "platform/store/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/core/log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// HOME first, as shells and tests set it; the password database for daemons started without it.
fs::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
        return entry->pw_dir;
    }
    return {};
}

}  // namespace

std::string DefaultDataDirectory() {
    fs::path base;
    // Relative values must be ignored: they would depend on the folder the game started in.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else if (fs::path home = HomeDirectory(); !home.empty()) {
        base = home / ".local" / "share";
    } else {
        Log::Error("Cannot find a home folder for the game's data; pass --data-dir");
        return {};
    }
    const std::string dir = (base / "drift").string();
    EnsureDirectory(dir);
    return dir;
}

bool EnsureDirectory(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    std::error_code ignored;
    if (fs::is_directory(path, ignored))
        return true;
    Log::Error("Cannot create folder '{0}' ({1})", path,
               ec ? ec.message() : std::string("a file is in the way"));
    return false;
}

namespace {
std::string& DataFolderSlot() {
    static std::string folder;
    return folder;
}
}  // namespace

const std::string& DataFolder() {
    return DataFolderSlot();
}

void SetDataFolder(std::string path) {
    DataFolderSlot() = std::move(path);
}

}  // namespace engine
