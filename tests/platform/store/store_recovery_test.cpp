/*
 * Checks what Open does with a file it can't use as it stands. Files that are damaged or have the
 * wrong table layout must be moved to a ".corrupt-N" name unchanged, reported as an error and
 * replaced by an empty store, which ExpectFreshWorkingStore then tries out. Files that are merely
 * empty, written in another style or holding a few unreadable values must stay in place. If the
 * file is locked or can't be created, Open fails and moves nothing.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/store/key_value_store.h"
#include "store_test_support.h"
#include "support/log_capture.h"

namespace {

using engine::KeyValueStore;
using engine::LogLevel;
using store_test::DescribeInt;
using store_test::Entries;
using store_test::Exists;
using store_test::ReadBytes;
using store_test::ReadFileEntries;
using store_test::TempFolder;
using testing_support::LogCapture;

// The layout that Open accepts. In a STRICT table an ANY column keeps each value in the type it
// was given, so the text "42" does not turn into a number.
constexpr const char* kGoodTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID";

// One single error must contain all the parts; finding them spread over several messages is not
// enough.
bool SomeErrorMentions(const LogCapture& log, const std::vector<std::string>& parts) {
    for (const auto& e : log.Entries()) {
        if (e.level != LogLevel::Error)
            continue;
        bool all = true;
        for (const auto& part : parts)
            all = all && e.message.find(part) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

// A replaced store must be empty, have the right layout and keep what is written to it.
void ExpectFreshWorkingStore(KeyValueStore& store, const std::string& path) {
    EXPECT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.HasKey("old"));
    EXPECT_EQ(ReadFileEntries(path), Entries{});
    // The query joins four facts into one text: the type "table", 1 for WITHOUT ROWID, 1 for
    // STRICT and 2 columns give "table112".
    EXPECT_EQ(store_test::QueryText(
                  path, "SELECT type || wr || strict || ncol FROM pragma_table_list('kv')"),
              "table112");
    // This key stays in the file, and the garbage file test reads it again after reopening.
    store.SetInt("new", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadFileEntries(path), (Entries{{"new", DescribeInt(1)}}));
}

TEST(KeyValueStoreRecovery, GarbageFileIsMovedAsideAndReplaced) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    const std::string garbage(5000, '\x5a');
    store_test::WriteBytes(path, garbage);

    LogCapture log;
    KeyValueStore store;
    EXPECT_TRUE(store.Open(path));
    // The quotes matter: the path alone is also the beginning of the rescue name, so without them
    // the second part would satisfy the first.
    EXPECT_TRUE(SomeErrorMentions(log, {"'" + path + "'", "'" + path + ".corrupt-1'"}));
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), garbage) << "the damaged file is kept as it was";
    ExpectFreshWorkingStore(store, path);

    // Opening the replacement again must raise no error, which shows that the store accepts the
    // file it made itself.
    log.Clear();
    store.Close();
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    EXPECT_EQ(store.GetInt("new"), 1);
}

// Number 1 is taken by a rescued file and number 2 just by a companion. Using 2 would pair the
// newly rescued file with another file's log, so 3 is the first free number.
TEST(KeyValueStoreRecovery, EarlierRescuedFilesAreNeverOverwritten) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    store_test::WriteBytes(path + ".corrupt-1", "first rescue");
    store_test::WriteBytes(path + ".corrupt-2-wal", "companion of the second rescue");
    store_test::WriteBytes(path, std::string(3000, '\x01'));
    store_test::WriteBytes(path + "-wal", "stale log");

    LogCapture log;
    KeyValueStore store;
    EXPECT_TRUE(store.Open(path));
    EXPECT_TRUE(SomeErrorMentions(log, {path + ".corrupt-3"}));
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "first rescue");
    EXPECT_EQ(ReadBytes(path + ".corrupt-2-wal"), "companion of the second rescue");
    EXPECT_FALSE(Exists(path + ".corrupt-2"));
    EXPECT_EQ(ReadBytes(path + ".corrupt-3"), std::string(3000, '\x01'));
    // Compares content rather than checking that the file is gone, because the new store may have
    // a log of its own under this name.
    EXPECT_NE(ReadBytes(path + "-wal"), "stale log") << "the old log must not reach the new file";
    ExpectFreshWorkingStore(store, path);
}

TEST(KeyValueStoreRecovery, TablesOfTheWrongShapeAreMovedAside) {
    const char* const layouts[] = {
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT",
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY) WITHOUT ROWID",
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY)",
        "CREATE TABLE kv(key INTEGER PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID",
        "CREATE TABLE kv(key TEXT NOT NULL, value TEXT PRIMARY KEY) STRICT, WITHOUT ROWID",
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT) STRICT, WITHOUT ROWID",
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL) STRICT, WITHOUT ROWID",
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY, extra INT) STRICT, WITHOUT "
        "ROWID",
        "CREATE TABLE kv(value ANY, key TEXT PRIMARY KEY NOT NULL) STRICT, WITHOUT ROWID",
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value ANY, "
        "g INT GENERATED ALWAYS AS (1) VIRTUAL) STRICT, WITHOUT ROWID",
        "CREATE TABLE data(key TEXT, value ANY); CREATE VIEW kv AS SELECT * FROM data",
        "CREATE TABLE data(x); CREATE INDEX kv ON data(x)",
        "CREATE TABLE data(x); CREATE TRIGGER kv AFTER INSERT ON data BEGIN SELECT 1; END",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        TempFolder folder;
        const std::string path = folder.File("save.db");
        store_test::ExecSql(path, layout);
        // Read before Open so that the rescued file can be compared byte for byte with what was
        // there.
        const std::string original = ReadBytes(path);

        LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.Open(path));
        EXPECT_TRUE(SomeErrorMentions(log, {path, path + ".corrupt-1"}));
        EXPECT_EQ(ReadBytes(path + ".corrupt-1"), original) << "set aside exactly as found";
        ExpectFreshWorkingStore(store, path);
    }
}

TEST(KeyValueStoreRecovery, CorrectTableWrittenDifferentlyIsAccepted) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    // SQLite ignores letter case in keywords and in table and column names, so this is the
    // accepted layout although its text differs. Comparing the CREATE statement as text would
    // throw away a good save. The additional notes table must not count against the file either.
    store_test::ExecSql(path,
                        "create table KV ( Key text primary key not null , Value any ) "
                        "strict , without rowid; insert into KV values ('old', 4);"
                        "create table notes(x)");
    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    EXPECT_FALSE(Exists(path + ".corrupt-1"));
    EXPECT_EQ(store.GetInt("old"), 4);
}

// SQLite treats a file of zero bytes as a new, empty database, so there is nothing to rescue and
// no reason for an error.
TEST(KeyValueStoreRecovery, EmptyFileBecomesAFreshStoreWithoutComplaint) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    store_test::WriteBytes(path, "");
    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    EXPECT_FALSE(Exists(path + ".corrupt-1"));
    ExpectFreshWorkingStore(store, path);
}

TEST(KeyValueStoreRecovery, DamagedPagesAreDetectedAtOpen) {
    // Rows of 50 characters, enough to fill dozens of 4 KiB pages.
    const auto rows = [](const char* table, int count) {
        // The recursive query counts from 1 to count and makes one row for each number. With a
        // count of 3 the keys are key1 to key3, and the first value is 49 zeros followed by a 1.
        return std::string(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
               std::to_string(count) + ") INSERT INTO " + table +
               " SELECT printf('key%d', i), printf('%050d', i) FROM n;";
    };
    struct Case {
        const char* what;
        std::string sql;
    };
    // Tables get pages in creation order after the schema page, so pages 5 to 9 belong to the
    // first big table. Damage outside kv matters too: a later flush could reuse those pages.
    const Case cases[] = {
        {"damage inside kv", std::string(kGoodTable) + ";" + rows("kv", 3000) +
                                 "CREATE TABLE notes(a, b);" + rows("notes", 10)},
        {"damage in another table", std::string(kGoodTable) + ";" + rows("kv", 3) +
                                        "CREATE TABLE notes(a, b);" + rows("notes", 3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.File("save.db");
        store_test::ExecSql(path, c.sql);
        // The offsets below assume this page size; with another one the damage would land on
        // different pages.
        ASSERT_EQ(store_test::QueryText(path, "PRAGMA page_size"), "4096");
        std::string bytes = ReadBytes(path);
        ASSERT_GT(bytes.size(), 20u * 4096);
        // Pages are numbered from 1, so page 5 starts at byte 4 * 4096 = 16384 and page 9 ends
        // just before 9 * 4096 = 36864. Page 1 with the header and the schema stays intact, so the
        // file still looks normal until its other pages are read.
        for (std::size_t i = 4 * 4096; i < 9 * 4096; ++i)
            bytes[i] = static_cast<char>(i * 131);
        store_test::WriteBytes(path, bytes);

        LogCapture log;
        KeyValueStore store;
        EXPECT_TRUE(store.Open(path));
        EXPECT_TRUE(SomeErrorMentions(log, {path, path + ".corrupt-1"}));
        EXPECT_EQ(ReadBytes(path + ".corrupt-1"), bytes);
        ExpectFreshWorkingStore(store, path);
    }
}

// The table itself is right, so single bad rows must not cost the player the whole file: it stays
// in place and the good row remains readable.
TEST(KeyValueStoreRecovery, ValuesTheGameCannotReadAreSkippedWithAWarning) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    // A blob and a NULL match none of the store's types. 1099511627776 is 2 to the power of 40,
    // too large for a 32-bit int, and 1e300 is far above the largest float, about 3.4e38.
    store_test::ExecSql(path, std::string(kGoodTable) +
                                  "; INSERT INTO kv VALUES ('blob', x'0102'), ('null', NULL), "
                                  "('huge', 1099511627776), ('too_far', 1e300), ('fine', 3)");
    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_FALSE(Exists(path + ".corrupt-1"));
    for (const char* key : {"blob", "null", "huge", "too_far"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "Save store '" + path + "': key '" + key +
                                     "' holds a value the game cannot read; ignoring it"))
            << key;
    }
    EXPECT_EQ(store.GetInt("fine"), 3);
}

TEST(KeyValueStoreRecovery, FileLockedByAnotherProgramIsLeftUntouched) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    store_test::ExecSql(path, std::string(kGoodTable) + "; INSERT INTO kv VALUES ('old', 9)");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // With SQLite's default rollback journal an exclusive transaction keeps readers out as well,
    // so Open can't look at the content to judge it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(SomeErrorMentions(log, {path}));
    EXPECT_FALSE(Exists(path + ".corrupt-1")) << "a busy file is not a damaged file";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same store object must be able to open the file once the lock is gone, and the old value
    // proves that the file was not replaced.
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("old"), 9);
}

TEST(KeyValueStoreRecovery, UncreatableFileLeavesAWorkingInMemoryStore) {
    TempFolder folder;
    // A regular file where the folder should be stops even root from creating the store.
    store_test::WriteBytes(folder.File("not_a_folder"), "x");
    const std::string path = folder.File("not_a_folder/save.db");

    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.IsOpen());
    // The path is kept after a failed Open, whereas Close empties it, so IsOpen is the call that
    // tells whether there is a file behind the store.
    EXPECT_EQ(store.Path(), path);
    EXPECT_TRUE(SomeErrorMentions(log, {"'" + path + "'", "not be saved"}));
    store.SetInt("coins", 5);
    store.SetString("name", "ace");
    store.DeleteKey("name");
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_FALSE(store.HasKey("name"));
    // Changes work in memory, but Flush must still say that they were not saved.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadBytes(folder.File("not_a_folder")), "x");
}

}  // namespace
