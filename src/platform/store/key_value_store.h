#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The persistent store the game keeps its progress and settings in: typed values under string
// keys, in one SQLite file.
//
// Reads and writes work on an in-memory copy loaded at Open, so every write is visible to the
// next read at once. Nothing reaches the file until Flush, which writes all changes since the
// last Flush in one transaction: after a crash or power cut the file holds the state of the last
// finished Flush, never part of one. Close and the destructor flush.
//
// Each key has one type, the type of its last Set. Reading it as another type gives the fallback,
// except that an int read with GetFloat is converted (a setting saved as 1 still reads as 1.0f);
// a float read with GetInt is not truncated, since losing the fraction silently hides bugs.
//
// A damaged file is moved aside and replaced by an empty one; if no file can be used at all, the
// store keeps working in memory only and Flush returns false. Not thread-safe.
class KeyValueStore {
public:
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Closes any open file, then opens (or creates) the one at `path` and loads it. Returns true
    // when the store is backed by a file, including a fresh one that replaced a damaged file;
    // false when it runs in memory only (the reason is logged).
    bool Open(const std::string& path);
    // Flushes, then forgets every value. The store keeps working, in memory only.
    void Close();
    bool IsOpen() const;
    // The path given to the last Open, also when it failed; empty after Close.
    const std::string& Path() const;

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    // NaN is refused with a warning: SQLite would store it as NULL and the key would be lost.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last Flush in one transaction. Returns false (and keeps the
    // changes for the next try) if they could not be written, or if no file is open.
    bool Flush();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
