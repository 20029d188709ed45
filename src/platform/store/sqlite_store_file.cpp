/*
 * Turns a SQLite file into a ValueMap and writes batches of changes back to it. Open runs a fixed
 * chain of steps, each only if the one before returned Ok: integrity, layout, columns,
 * configuration, load. The caller gets a file object only when the whole chain passes. Configure
 * leaves three prepared statements behind, which Write later runs, through Apply and Run, between
 * BEGIN and COMMIT. SQLite errors met in the chain go through Fail, which decides between Damaged
 * and Unavailable.
 */
#include "platform/store/sqlite_store_file.h"

#include <sqlite3.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/core/log.h"

namespace engine::store_detail {

namespace {

// Long enough to ride out a brief overlap with another copy of the game, short enough that a
// stuck lock does not freeze a frame for noticeably long.
constexpr int kBusyTimeoutMs = 500;

// In a STRICT table an ANY column keeps each value just as it was bound, so the text "123" comes
// back as text and not as an integer; Load relies on this to restore types. CheckLayout and
// CheckColumns test for this exact shape, so change all three together.
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID";

// A null pointer, which SQLite gives for a NULL column, matches nothing. The lengths must agree
// before the loop, so "tables" does not match "table" and both sides can be indexed up to the same
// bound.
bool EqualsNoCase(const unsigned char* text, std::string_view expected) {
    if (!text)
        return false;
    const auto* chars = reinterpret_cast<const char*>(text);
    if (std::strlen(chars) != expected.size())
        return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Plain char may be signed, and tolower is undefined for negative values other than EOF.
        const auto a = static_cast<unsigned char>(chars[i]);
        const auto b = static_cast<unsigned char>(expected[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

// The byte count is asked for after the text, because fetching the text may convert the value and
// change its size. Copying by length keeps embedded zero bytes, and the copy outlives the next
// step, which invalidates SQLite's pointer. NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    const int bytes = sqlite3_column_bytes(statement, column);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

}  // namespace

void SqliteStoreFile::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// Members are destroyed only after this body has run, so the statements are finalized by hand
// while the connection is still open. Left to the members, they would keep the closed connection
// alive until the last of them went. A null db_ is a no-op for sqlite3_close_v2.
SqliteStoreFile::~SqliteStoreFile() {
    upsert_.reset();
    erase_.reset();
    clear_.reset();
    sqlite3_close_v2(db_);
}

SqliteStoreFile::OpenResult SqliteStoreFile::Open(const std::string& path, ValueMap& values) {
    // Status starts as Unavailable, so the early returns that set only a reason leave the file
    // where it is.
    OpenResult result;
    sqlite3* db = nullptr;
    const int code =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The handle must be closed even when opening failed, so it is owned straight away.
    std::unique_ptr<SqliteStoreFile> file(new SqliteStoreFile(db, path));
    // Without a handle there is no connection to ask for a message, so the text comes from the
    // code alone.
    if (!db) {
        result.reason = sqlite3_errstr(code);
        return result;
    }
    if (code != SQLITE_OK) {
        result.status = file->Fail(code, result.reason);
        return result;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite may fall back to opening a write-protected file for reading and still report success,
    // so this has to be asked separately.
    if (sqlite3_db_readonly(db, "main") == 1) {
        result.reason = "the file is read-only";
        return result;
    }

    // Everything up to Configure only reads, so a damaged file is set aside exactly as found.
    bool table_exists = false;
    ValueMap loaded;
    auto& reason = result.reason;
    Status status = file->CheckIntegrity(reason);
    if (status == Status::Ok)
        status = file->CheckLayout(table_exists, reason);
    // A new file has no table yet: the column check is skipped and Configure is told to create it.
    if (status == Status::Ok && table_exists)
        status = file->CheckColumns(reason);
    if (status == Status::Ok)
        status = file->Configure(!table_exists, reason);
    if (status == Status::Ok)
        status = file->Load(loaded, reason);
    // On failure result.file stays null and the local object closes the connection on return, so
    // the caller is free to move the file.
    result.status = status;
    if (status != Status::Ok)
        return result;

    values = std::move(loaded);
    result.file = std::move(file);
    return result;
}

// The message belongs to the latest call on the connection, so call this before making another
// one. Unlisted codes count as Unavailable: a file is set aside only when the code speaks against
// its contents.
SqliteStoreFile::Status SqliteStoreFile::Fail(int code, std::string& reason) const {
    reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779 = 3 *
    // 256 + 11, which masks to 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return Status::Damaged;
        default:
            return Status::Unavailable;
    }
}

SqliteStoreFile::Status SqliteStoreFile::Prepare(const char* sql, Statement& out,
                                                 std::string& reason) const {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    out.reset(raw);
    return code == SQLITE_OK ? Status::Ok : Fail(code, reason);
}

SqliteStoreFile::Status SqliteStoreFile::CheckIntegrity(std::string& reason) const {
    // quick_check walks every page; a save store is small, and a bad page found now is far
    // better than one found halfway through a flush.
    Statement check;
    if (Status s = Prepare("PRAGMA quick_check", check, reason); s != Status::Ok)
        return s;
    // A sound file yields a single row, "ok"; otherwise each row describes a problem, and the
    // first is enough to reject the file.
    const int code = sqlite3_step(check.get());
    if (code != SQLITE_ROW)
        return Fail(code, reason);
    if (!EqualsNoCase(sqlite3_column_text(check.get(), 0), "ok")) {
        std::string problem = ColumnText(check.get(), 0);
        for (char& c : problem) {
            if (c == '\n')
                c = ' ';  // keep the log entry on one line
        }
        reason = "integrity check failed: " + problem;
        return Status::Damaged;
    }
    return Status::Ok;
}

SqliteStoreFile::Status SqliteStoreFile::CheckLayout(bool& table_exists,
                                                     std::string& reason) const {
    // Names are case-insensitive in SQLite, so any object called "KV" would clash with ours.
    Statement list;
    // In this listing wr is 1 for a WITHOUT ROWID table and strict is 1 for a STRICT one; type
    // also tells views and virtual tables apart.
    Status s = Prepare(
        "SELECT type, wr, strict FROM pragma_table_list "
        "WHERE schema = 'main' AND name = 'kv' COLLATE NOCASE",
        list, reason);
    if (s != Status::Ok)
        return s;
    int code = sqlite3_step(list.get());
    if (code == SQLITE_ROW) {
        table_exists = true;
        if (!EqualsNoCase(sqlite3_column_text(list.get(), 0), "table")) {
            reason = "'kv' is a " + ColumnText(list.get(), 0) + ", not a plain table";
            return Status::Damaged;
        }
        if (sqlite3_column_int(list.get(), 1) != 1 || sqlite3_column_int(list.get(), 2) != 1) {
            reason = "table 'kv' is not a STRICT, WITHOUT ROWID table";
            return Status::Damaged;
        }
        return Status::Ok;
    }
    if (code != SQLITE_DONE)
        return Fail(code, reason);

    // No table: an index or trigger of that name would still block creating it.
    Statement other;
    s = Prepare("SELECT type FROM sqlite_schema WHERE name = 'kv' COLLATE NOCASE", other, reason);
    if (s != Status::Ok)
        return s;
    code = sqlite3_step(other.get());
    if (code == SQLITE_ROW) {
        reason = "'kv' is a " + ColumnText(other.get(), 0) + ", not a table";
        return Status::Damaged;
    }
    return code == SQLITE_DONE ? Status::Ok : Fail(code, reason);
}

SqliteStoreFile::Status SqliteStoreFile::CheckColumns(std::string& reason) const {
    struct Expected {
        std::string_view name;
        std::string_view type;
        int pk;
    };
    // pk is a column's position within the primary key counted from 1, and 0 for a column outside
    // it. Order matters, as rows are compared by index.
    constexpr Expected kColumns[] = {{"key", "TEXT", 1}, {"value", "ANY", 0}};

    // table_xinfo also lists hidden and generated columns, which must not be there either.
    Statement info;
    Status s = Prepare("SELECT name, type, pk FROM pragma_table_xinfo('kv')", info, reason);
    if (s != Status::Ok)
        return s;
    std::size_t index = 0;
    int code = SQLITE_OK;
    // The bound is tested first, so a table with key, value and extra reaches index 2, fails the
    // match there and is reported by that column's name instead of reading past kColumns.
    while ((code = sqlite3_step(info.get())) == SQLITE_ROW) {
        const bool matches =
            index < std::size(kColumns) &&
            EqualsNoCase(sqlite3_column_text(info.get(), 0), kColumns[index].name) &&
            EqualsNoCase(sqlite3_column_text(info.get(), 1), kColumns[index].type) &&
            sqlite3_column_int(info.get(), 2) == kColumns[index].pk;
        if (!matches) {
            reason = "table 'kv' has unexpected column '" + ColumnText(info.get(), 0) + "'";
            return Status::Damaged;
        }
        ++index;
    }
    if (code != SQLITE_DONE)
        return Fail(code, reason);
    if (index != std::size(kColumns)) {
        reason = "table 'kv' is missing columns";
        return Status::Damaged;
    }
    return Status::Ok;
}

SqliteStoreFile::Status SqliteStoreFile::Configure(bool create_table, std::string& reason) {
    Statement mode;
    if (Status s = Prepare("PRAGMA journal_mode=WAL", mode, reason); s != Status::Ok)
        return s;
    const int code = sqlite3_step(mode.get());
    if (code != SQLITE_ROW)
        return Fail(code, reason);
    if (!EqualsNoCase(sqlite3_column_text(mode.get(), 0), "wal")) {
        // Still atomic with a rollback journal, only slower; worth knowing, not worth failing.
        Log::Warning("Save store '{0}' could not switch to WAL, using journal mode '{1}'", path_,
                     ColumnText(mode.get(), 0));
    }
    // The statement is still standing on its row; finalize it so that it holds nothing open during
    // the commands below.
    mode.reset();

    // FULL makes a finished Flush survive a power cut too; flushes are rare, so the cost is small.
    if (int c = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        c != SQLITE_OK) {
        return Fail(c, reason);
    }
    if (create_table) {
        if (int c = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr); c != SQLITE_OK) {
            return Fail(c, reason);
        }
    }

    // Preparing resolves table names, so this must come after the table is created.
    Status s = Prepare(
        "INSERT INTO kv(key, value) VALUES(?1, ?2) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        upsert_, reason);
    if (s == Status::Ok)
        s = Prepare("DELETE FROM kv WHERE key = ?1", erase_, reason);
    if (s == Status::Ok)
        s = Prepare("DELETE FROM kv", clear_, reason);
    return s;
}

SqliteStoreFile::Status SqliteStoreFile::Load(ValueMap& values, std::string& reason) const {
    Statement select;
    if (Status s = Prepare("SELECT key, value FROM kv", select, reason); s != Status::Ok)
        return s;
    sqlite3_stmt* row = select.get();
    int code = SQLITE_OK;
    while ((code = sqlite3_step(row)) == SQLITE_ROW) {
        std::string key = ColumnText(row, 0);
        // In this switch, continue means the entry was stored, while break leads to the warning
        // below. The key is moved from only on the paths that continue, so it is still intact for
        // the message.
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER: {
                // Read as 64 bits so that the range can be checked first: 3000000000 is above
                // 2147483647 and is skipped, not wrapped.
                const sqlite3_int64 v = sqlite3_column_int64(row, 1);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                    values.emplace(std::move(key), static_cast<int>(v));
                    continue;
                }
                break;
            }
            case SQLITE_FLOAT: {
                // Infinity passes and stays infinity as a float, while 1e300 is finite but too
                // large and is skipped.
                const double v = sqlite3_column_double(row, 1);
                // Converting a finite double beyond float's range is undefined.
                if (!std::isfinite(v) || std::fabs(v) <= FLT_MAX) {
                    values.emplace(std::move(key), static_cast<float>(v));
                    continue;
                }
                break;
            }
            case SQLITE_TEXT:
                values.emplace(std::move(key), ColumnText(row, 1));
                continue;
            default:
                break;
        }
        // Only another program writes such values; they stay on disk, untouched, until replaced.
        Log::Warning("Save store '{0}': key '{1}' holds a value the game cannot read; ignoring it",
                     path_, key);
    }
    return code == SQLITE_DONE ? Status::Ok : Fail(code, reason);
}

// The step's code is kept because the reset must happen either way: it readies the statement for
// its next use.
bool SqliteStoreFile::Run(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    // Bindings point into the caller's strings; do not keep them past this call.
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE;
}

// Clearing comes before the single keys. After a DeleteAll and then a Set of "coins", the table is
// emptied and "coins" inserted; the other way round the new value would be lost.
bool SqliteStoreFile::Apply(const PendingChanges& changes, const ValueMap& values) {
    if (changes.clear_all && !Run(clear_.get()))
        return false;
    for (const auto& [key, dirty] : changes.keys) {
        if (!dirty)
            continue;
        // A dirty key absent from memory was deleted. If the file never held it, the DELETE
        // matches no row and still finishes with SQLITE_DONE.
        const auto it = values.find(key);
        sqlite3_stmt* statement = it == values.end() ? erase_.get() : upsert_.get();
        // SQLITE_STATIC makes SQLite use these bytes without copying, so the strings in both maps
        // must stay unchanged until Run returns.
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != values.end()) {
            const Value& value = it->second;
            if (const int* i = std::get_if<int>(&value)) {
                sqlite3_bind_int(statement, 2, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                // Each finite float has an exact double, so Load's narrowing gives back the same
                // value.
                sqlite3_bind_double(statement, 2, static_cast<double>(*f));
            } else {
                const auto& s = std::get<std::string>(value);
                sqlite3_bind_text64(statement, 2, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        if (!Run(statement))
            return false;
    }
    return true;
}

bool SqliteStoreFile::Write(const PendingChanges& changes, const ValueMap& values,
                            std::string& error) {
    // IMMEDIATE takes the write lock up front, so a busy file fails here and not at COMMIT.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              Apply(changes, values) &&
              sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok)
        return true;
    // Reached after a failure at any link of the chain above, since && stops at the first one.
    error = sqlite3_errmsg(db_);  // before ROLLBACK replaces it
    // Autocommit is off only inside a transaction. It is on if BEGIN failed, or if SQLite already
    // rolled back by itself, as it may on a full disk; a ROLLBACK would then be an error.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace engine::store_detail
