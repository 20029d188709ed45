/*
 * Gives the store tests a scratch folder, a textual form for typed values, and ways to look at a
 * database without going through the store. The store's answers and the rows of the `kv` table
 * both pass through the same Describe functions, so a test can compare the two as plain strings.
 * Each SQL helper opens its own short-lived connection and closes it before returning. SQLite
 * errors while opening, preparing or reading rows become test failures rather than exceptions, so
 * a helper may still return an empty or partial result.
 */
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace store_test {

namespace {

// Closes the connection however the helper leaves.
struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const std::string& path, int flags) {
        // SQLite can hand back a handle even when opening fails, which is why the message is read
        // from `db` and the destructor closes it in that case too.
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db);
        }
        // Waits up to two seconds for a lock held by another connection, such as a store still
        // open on the same file, before reporting busy.
        sqlite3_busy_timeout(db, 2000);
    }
    ~Connection() { sqlite3_close_v2(db); }
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // The byte count keeps text with embedded NULs whole. SQL NULL gives a null pointer and
    // becomes an empty string.
    return text ? std::string(text,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

}  // namespace

TempFolder::TempFolder() {
    static int counter = 0;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id separates test programs running at once, and the counter separates folders
    // made within one test.
    std::string name = "drift-store-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    if (test)
        name += std::string("-") + test->name();
    // Parameterized test names contain slashes, which would otherwise turn the name into nested
    // folders.
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    path_ = (std::filesystem::temp_directory_path() / name).string();
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string DescribeInt(int value) {
    return "int " + std::to_string(value);
}

std::string DescribeFloat(float value) {
    char bits[16];
    std::snprintf(bits, sizeof bits, "%08x", std::bit_cast<std::uint32_t>(value));
    std::ostringstream out;
    // The stream rounds to six significant digits, so neighbouring floats can print alike; the
    // bits tell them apart. 1.5f gives `float 1.5 (0x3fc00000)`.
    out << "float " << value << " (0x" << bits << ")";
    return out.str();
}

std::string DescribeString(std::string_view value) {
    std::string out = "string \"";
    for (char c : value) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out + "\" (" + std::to_string(value.size()) + " bytes)";
}

std::string DescribeStored(const engine::KeyValueStore& store, std::string_view key) {
    if (!store.HasKey(key))
        return "missing";
    // A stored string equal to this sentinel would be taken for another type, so tests must not
    // store it.
    const std::string sentinel = "\x01not a string\x01";
    if (std::string s = store.GetString(key, sentinel); s != sentinel)
        return DescribeString(s);
    // Two different fallbacks can agree only if neither was used, so the key holds an int, even
    // when that int is 1 or 2.
    if (store.GetInt(key, 1) == store.GetInt(key, 2))
        return DescribeInt(store.GetInt(key));
    return DescribeFloat(store.GetFloat(key, std::numeric_limits<float>::quiet_NaN()));
}

Entries ReadFileEntries(const std::string& path) {
    Entries entries;
    // Without the create flag a missing file is a failure, not a new empty database.
    Connection connection(path, SQLITE_OPEN_READWRITE);
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(connection.db, "SELECT key, value FROM kv", -1, &select, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot read " << path << ": " << sqlite3_errmsg(connection.db);
        return entries;
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        std::string described;
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER:
                described = DescribeInt(sqlite3_column_int(select, 1));
                break;
            case SQLITE_FLOAT:
                // SQLite keeps reals as doubles; narrowing gives back the exact bits of a value
                // that began as a float.
                described = DescribeFloat(static_cast<float>(sqlite3_column_double(select, 1)));
                break;
            case SQLITE_TEXT:
                described = DescribeString(ColumnText(select, 1));
                break;
            default:
                described = "unexpected SQLite type";
                break;
        }
        entries[ColumnText(select, 0)] = described;
    }
    // The loop also ends on errors, so anything but a normal end of rows must fail here.
    EXPECT_EQ(code, SQLITE_DONE) << sqlite3_errmsg(connection.db);
    sqlite3_finalize(select);
    return entries;
}

void ExecSql(const std::string& path, const std::string& sql) {
    Connection connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    char* error = nullptr;
    if (sqlite3_exec(connection.db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << "SQL failed on " << path << ": " << (error ? error : "?") << "\n" << sql;
    }
    // SQLite allocates the message and the caller frees it; freeing null does nothing.
    sqlite3_free(error);
}

std::string QueryText(const std::string& path, const std::string& sql) {
    Connection connection(path, SQLITE_OPEN_READWRITE);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection.db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "query failed on " << path << ": " << sqlite3_errmsg(connection.db);
        return {};
    }
    std::string text = sqlite3_step(statement) == SQLITE_ROW ? ColumnText(statement, 0) : "";
    sqlite3_finalize(statement);
    return text;
}

std::string ReadBytes(const std::string& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file; `Exists`
    // tells them apart.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace store_test
