#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/store/key_value_store.h"

// Helpers shared by the store tests. Files are read through SQLite directly, so that what
// the tests see on disk does not depend on the code under test.
namespace store_test {

// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// A value written as text with its type, e.g. `int 5`, `float 0x3fc00000`, `string "x"`.
// Floats show their bits, so 0.0 and -0.0 differ and comparisons are exact.
std::string DescribeInt(int value);
std::string DescribeFloat(float value);
std::string DescribeString(std::string_view value);

// Key -> described value.
using Entries = std::map<std::string, std::string>;

// What a store reports for `key`: its described value, or "missing". Probes the getters with
// distinct fallbacks to tell the stored type apart.
std::string DescribeStored(const engine::KeyValueStore& store, std::string_view key);

// Every row of the kv table in the file at `path` (a test failure if it cannot be read).
Entries ReadFileEntries(const std::string& path);
// Runs SQL on the file at `path` through a separate connection, creating the file if needed.
void ExecSql(const std::string& path, const std::string& sql);
// The first column of the first row of `sql` as text, or "" if there is no row.
std::string QueryText(const std::string& path, const std::string& sql);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
bool Exists(const std::string& path);

}  // namespace store_test
