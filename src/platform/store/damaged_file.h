#pragma once

#include <string>

namespace engine::store_detail {

// Renames a damaged save file to "<path>.corrupt-<n>", with the first n for which no such file
// exists, so earlier rescued files are never overwritten. Its SQLite companions (-wal, -shm,
// -journal) move along as "<path>.corrupt-<n>-wal" and so on: left behind, SQLite would replay
// them into the fresh file. Returns the new name, or an empty string with `error` set.
std::string MoveDamagedFileAside(const std::string& path, std::string& error);

}  // namespace engine::store_detail
