/*
 * Serves typed values from a map in memory and writes the changes to a SQLite file in batches.
 * Open loads the file into the map, the setters and deletes change the map and mark the touched
 * keys in pending, and Flush hands both to the file. Without an open file, reads and writes still
 * work on the map, but Flush returns false and nothing outlives the session.
 */
#include "platform/store/key_value_store.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/log.h"
#include "platform/store/damaged_file.h"
#include "platform/store/sqlite_store_file.h"
#include "platform/store/store_types.h"

namespace engine {

using store_detail::MoveDamagedFileAside;
using store_detail::PendingChanges;
using store_detail::SqliteStoreFile;
using store_detail::Value;
using store_detail::ValueMap;

namespace {

// Floats compare by bits so that writing -0.0 over 0.0 is still recorded as a change.
bool SameValue(const Value& a, const Value& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb)
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(*fb);
    // Values of different types are never equal here, so replacing int 1 with float 1.0 is
    // recorded as a change.
    return a == b;
}

}  // namespace

struct KeyValueStore::Impl {
    std::string path;
    // Null while no store is open or after opening failed; keys are then not marked and Flush
    // gives up at once.
    std::unique_ptr<SqliteStoreFile> file;
    ValueMap values;  // always what the file will hold after the next Flush
    PendingChanges pending;

    // The pointer leads into the map, so use it before the next change to values.
    const Value* Find(std::string_view key) const {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }

    void Put(std::string_view key, Value value) {
        auto it = values.find(key);
        if (it != values.end()) {
            // Games often save the same setting every frame; that need not cost a disk write.
            if (SameValue(it->second, value))
                return;
            it->second = std::move(value);
        } else {
            it = values.emplace(std::string(key), std::move(value)).first;
        }
        // Without a file nothing will ever be flushed, so there is nothing to remember.
        if (file)
            pending.Mark(it->first);
    }

    // Opens at most twice: a damaged file is moved aside and the path tried once more. If the
    // second attempt is not Ok either, file stays null and the store works in memory.
    bool OpenFile() {
        auto result = SqliteStoreFile::Open(path, values);
        if (result.status == SqliteStoreFile::Status::Damaged) {
            std::string error;
            const std::string aside = MoveDamagedFileAside(path, error);
            if (aside.empty()) {
                Log::Error(
                    "Save store '{0}' is damaged ({1}) and could not be moved aside ({2}); leaving "
                    "it as it is, progress will not be saved this session",
                    path, result.reason, error);
                return false;
            }
            Log::Error(
                "Save store '{0}' is damaged ({1}); moved it to '{2}' and started an empty store",
                path, result.reason, aside);
            result = SqliteStoreFile::Open(path, values);
        }
        if (result.status != SqliteStoreFile::Status::Ok) {
            Log::Error(
                "Cannot open save store '{0}' ({1}); progress will not be saved this session", path,
                result.reason);
            return false;
        }
        file = std::move(result.file);
        return true;
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}

KeyValueStore::~KeyValueStore() {
    Close();
}

bool KeyValueStore::Open(const std::string& path) {
    // Flushes and drops any earlier store first, so its values and pending marks cannot leak into
    // the new one.
    Close();
    impl_->path = path;
    return impl_->OpenFile();
}

void KeyValueStore::Close() {
    // The flush has to come before the reset below, because Flush needs the file. This is the last
    // chance to save: whatever fails here is cleared with the rest.
    if (impl_->file && !Flush()) {
        Log::Error("Save store '{0}' closed with unsaved changes; they are lost", impl_->path);
    }
    impl_->file.reset();
    impl_->values.clear();
    impl_->pending.Forget();
    impl_->pending.Reset();
    impl_->path.clear();
}

bool KeyValueStore::IsOpen() const {
    return impl_->file != nullptr;
}

const std::string& KeyValueStore::Path() const {
    return impl_->path;
}

// Does not convert: a value stored with SetFloat gives the fallback here, even if it is 3.0.
int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const Value* value = impl_->Find(key);
    const int* i = value ? std::get_if<int>(value) : nullptr;
    return i ? *i : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const Value* value = impl_->Find(key);
    if (!value)
        return fallback;
    if (const float* f = std::get_if<float>(value))
        return *f;
    // An int is accepted where a float is asked for, so a stored 3 reads as 3.0. Above 16777216
    // the conversion can round: 16777217 becomes 16777216.
    if (const int* i = std::get_if<int>(value))
        return static_cast<float>(*i);
    return fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const Value* value = impl_->Find(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::string(fallback);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return impl_->Find(key) != nullptr;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    impl_->Put(key, value);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    // The key keeps its earlier value, if it had one. Infinities pass this test and are stored.
    if (std::isnan(value)) {
        Log::Warning("Save store: refused to store NaN under key '{0}'", key);
        return;
    }
    impl_->Put(key, value);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    impl_->Put(key, std::string(value));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = impl_->values.find(key);
    // A key missing from memory is missing from the file after the next Flush too.
    if (it == impl_->values.end())
        return;
    // Marked before the erase, because the key text it->first refers to goes away with the entry.
    // A deletion is thus recorded as a marked key that values no longer holds.
    if (impl_->file)
        impl_->pending.Mark(it->first);
    impl_->values.erase(it);
}

void KeyValueStore::DeleteAll() {
    impl_->values.clear();
    // Marks made before the clearing no longer matter; keys set afterwards are marked anew and go
    // out in the same flush.
    impl_->pending.Forget();
    impl_->pending.clear_all = true;
}

bool KeyValueStore::Flush() {
    if (!impl_->file)
        return false;
    // With nothing pending this succeeds without writing, so frequent calls are cheap.
    if (impl_->pending.Empty())
        return true;
    std::string error;
    if (!impl_->file->Write(impl_->pending, impl_->values, error)) {
        Log::Error("Cannot save to store '{0}' ({1}); will retry at the next flush", impl_->path,
                   error);
        // pending is kept on failure, so the next flush sends these changes along with any newer
        // ones.
        return false;
    }
    impl_->pending.Reset();
    return true;
}

}  // namespace engine
