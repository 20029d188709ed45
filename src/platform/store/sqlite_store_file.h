#pragma once

#include <memory>
#include <string>

#include "platform/store/store_types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store_detail {

// One open save file: checks that it really is a save store, loads it, and applies batches of
// changes atomically. Internal to platform_store; KeyValueStore decides what to do on failure.
class SqliteStoreFile {
public:
    enum class Status {
        Ok,
        // The bytes or the table layout are not a usable save store; the file must be set aside.
        Damaged,
        // The file may be fine but cannot be used now (permissions, locked by another copy of
        // the game, I/O error); it must be left untouched.
        Unavailable,
    };
    struct OpenResult {
        Status status = Status::Unavailable;
        std::string reason;                     // why it failed; empty when Ok
        std::unique_ptr<SqliteStoreFile> file;  // set when Ok
    };

    // Opens or creates the file and reads every entry; `values` is replaced only on success.
    static OpenResult Open(const std::string& path, ValueMap& values);

    ~SqliteStoreFile();
    SqliteStoreFile(const SqliteStoreFile&) = delete;
    SqliteStoreFile& operator=(const SqliteStoreFile&) = delete;

    // Applies `changes` in one transaction, taking the current value of each dirty key from
    // `values`. On failure nothing is applied and `error` says why.
    bool Write(const PendingChanges& changes, const ValueMap& values, std::string& error);

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqliteStoreFile(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

    Status Fail(int code, std::string& reason) const;
    Status Prepare(const char* sql, Statement& out, std::string& reason) const;
    Status CheckIntegrity(std::string& reason) const;
    Status CheckLayout(bool& table_exists, std::string& reason) const;
    Status CheckColumns(std::string& reason) const;
    Status Configure(bool create_table, std::string& reason);
    Status Load(ValueMap& values, std::string& reason) const;
    bool Apply(const PendingChanges& changes, const ValueMap& values);
    bool Run(sqlite3_stmt* statement);

    sqlite3* db_ = nullptr;
    std::string path_;
    Statement upsert_;
    Statement erase_;
    Statement clear_;
};

}  // namespace engine::store_detail
