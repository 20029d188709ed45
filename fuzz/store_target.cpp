// Feeds one file to the save store as its save.db: it must be refused as damaged or unusable, or
// loaded; a loaded store must write every value back and read the same values again.
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_target.h"
#include "platform/core/log.h"
#include "platform/store/sqlite_store_file.h"

namespace {

namespace fs = std::filesystem;
using engine::store_detail::PendingChanges;
using engine::store_detail::SqliteStoreFile;
using engine::store_detail::Value;
using engine::store_detail::ValueMap;

// A scratch folder for the save file, removed at exit.
class StoreFolder {
public:
    StoreFolder() {
        const char* shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm) ? fs::path(shm) : fs::temp_directory_path();
        path_ = base / ("drift-store-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path_);
        // Millions of inputs each log mistakes; DRIFT_FUZZ_LOG=1 shows them when replaying one.
        engine::Log::SetConsoleEnabled(std::getenv("DRIFT_FUZZ_LOG") != nullptr);
    }
    ~StoreFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& Folder() {
    static const StoreFolder folder;
    return folder.Path();
}

bool Same(const Value& a, const Value& b) {
    if (a.index() != b.index())
        return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "save store fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path path = Folder() / "save.db";
    for (const char* end : {"", "-wal", "-shm", "-journal"}) {
        std::error_code error;
        fs::remove(path.string() + end, error);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    ValueMap values;
    auto opened = SqliteStoreFile::Open(path.string(), values);
    if (opened.status != SqliteStoreFile::Status::Ok) {
        Check(!opened.file, "a refused file still gave a store");
        Check(!opened.reason.empty(), "a refused file gave no reason");
        return 0;
    }
    // Everything the game read must survive being written back and read again.
    PendingChanges changes;
    for (const auto& [key, value] : values)
        changes.Mark(key);
    values["fuzz.written"] = 7;
    changes.Mark("fuzz.written");
    std::string error;
    if (!opened.file->Write(changes, values, error))
        return 0;  // a file may be readable yet fail to take writes (a full or odd database)
    opened.file.reset();
    ValueMap again;
    auto reopened = SqliteStoreFile::Open(path.string(), again);
    Check(reopened.status == SqliteStoreFile::Status::Ok, "a written store could not be reopened");
    Check(again.size() == values.size(), "a written store lost or gained keys");
    for (const auto& [key, value] : values) {
        const auto it = again.find(key);
        Check(it != again.end() && Same(it->second, value), "a written value read back changed");
    }
    return 0;
}
