/*
 * Clears a damaged store file from its path so that a fresh one can be created there. It first
 * finds a name that is free for the file and its companions alike, then renames the main file,
 * then the companions. An empty return with error set means failure.
 */
#include "platform/store/damaged_file.h"

#include <filesystem>
#include <system_error>

namespace engine::store_detail {

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
constexpr int kMaxAttempts = 10000;

// symlink_status does not follow links, so a dangling link counts as existing, and so does a path
// whose status cannot be read.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

bool NameIsFree(const std::string& base) {
    if (Exists(base))
        return false;
    // A stray companion also makes the name taken, since the later rename could replace it.
    for (const char* suffix : kCompanions) {
        if (Exists(base + suffix))
            return false;
    }
    return true;
}

}  // namespace

std::string MoveDamagedFileAside(const std::string& path, std::string& error) {
    std::string target;
    for (int n = 1; n <= kMaxAttempts && target.empty(); ++n) {
        std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (NameIsFree(candidate))
            target = std::move(candidate);
    }
    if (target.empty()) {
        error = "no free .corrupt-<n> name left";
        return {};
    }

    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    // Nothing has been moved yet at this point, so a failure leaves the store as it was.
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kCompanions) {
        const std::string companion = path + suffix;
        if (!Exists(companion))
            continue;
        std::filesystem::rename(companion, target + suffix, ec);
        if (!ec)
            continue;
        // It must not stay next to the fresh file; losing it beats replaying it there.
        std::filesystem::remove(companion, ec);
        if (ec) {
            error = "cannot move or remove '" + companion + "': " + ec.message();
            return {};
        }
    }
    return target;
}

}  // namespace engine::store_detail
