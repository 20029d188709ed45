/*
 * Checks when changes reach the save file and that none are lost on the way. The tests change a
 * store in memory, then use ReadFileEntries to compare the file itself with what the last
 * successful flush should have left there. They cover explicit flushes, the flushes made when a
 * store lets go of its file, a flush that fails, and a long random run against a simple model.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"
#include "store_test_support.h"
#include "support/log_capture.h"

namespace {

using engine::KeyValueStore;
using store_test::DescribeFloat;
using store_test::DescribeInt;
using store_test::DescribeStored;
using store_test::DescribeString;
using store_test::Entries;
using store_test::ReadFileEntries;
using store_test::TempFolder;

TEST(KeyValueStoreDurability, NothingReachesTheFileBeforeFlush) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 10);
    store.SetInt("level", 2);
    EXPECT_EQ(ReadFileEntries(path), Entries{});
    ASSERT_TRUE(store.Flush());
    const Entries first = {{"coins", DescribeInt(10)}, {"level", DescribeInt(2)}};
    EXPECT_EQ(ReadFileEntries(path), first);

    // One change, one removal and one new key wait together. The file must keep showing the first
    // state until the flush, then show all three at once.
    store.SetInt("coins", 25);
    store.DeleteKey("level");
    store.SetString("name", "ace");
    EXPECT_EQ(ReadFileEntries(path), first);
    ASSERT_TRUE(store.Flush());
    const Entries second = {{"coins", DescribeInt(25)}, {"name", DescribeString("ace")}};
    EXPECT_EQ(ReadFileEntries(path), second);

    store.DeleteAll();
    EXPECT_EQ(ReadFileEntries(path), second);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadFileEntries(path), Entries{});
}

TEST(KeyValueStoreDurability, EveryWayOfLettingGoFlushes) {
    struct Case {
        const char* what;
        // Takes the unique_ptr by reference so that the destructor case can reset it; the other
        // cases leave the store alive.
        std::function<void(std::unique_ptr<KeyValueStore>&, const TempFolder&)> let_go;
    };
    const Case cases[] = {
        {"Close", [](auto& store, const TempFolder&) { store->Close(); }},
        {"destructor", [](auto& store, const TempFolder&) { store.reset(); }},
        {"Open of another file",
         [](auto& store, const TempFolder& folder) { store->Open(folder.File("other.db")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.File("save.db");
        auto store = std::make_unique<KeyValueStore>();
        ASSERT_TRUE(store->Open(path));
        store->SetInt("best_distance", 1234);
        c.let_go(store, folder);
        EXPECT_EQ(ReadFileEntries(path), (Entries{{"best_distance", DescribeInt(1234)}}));
        // The pointer is null after the destructor case. After Close or Open of another file the
        // store can still be asked, and must no longer know the old key.
        if (store) {
            EXPECT_FALSE(store->HasKey("best_distance")) << "values of the old file must go";
        }
    }
}

TEST(KeyValueStoreDurability, FailedFlushKeepsTheChangesForTheNextTry) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("kept", 1);
    ASSERT_TRUE(store.Flush());
    // One set and one delete are left pending, so the test sees whether both kinds of change
    // outlive the failure.
    store.SetInt("pending", 2);
    store.DeleteKey("kept");

    // Another connection holding the write lock makes the flush fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock straight away instead of waiting for a first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        testing_support::LogCapture log;
        EXPECT_FALSE(store.Flush());
        ASSERT_EQ(log.CountAt(engine::LogLevel::Error), 1);
        EXPECT_NE(log.Entries()[0].message.find(path), std::string::npos);
    }
    // Memory keeps the new state although the file could not take it.
    EXPECT_EQ(store.GetInt("pending"), 2);
    EXPECT_FALSE(store.HasKey("kept"));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // The file still has just the old row, so the failed flush wrote neither of its two changes.
    EXPECT_EQ(ReadFileEntries(path), (Entries{{"kept", DescribeInt(1)}}));

    // Nothing is set or deleted between the two flushes, so this one succeeds purely with what the
    // failed one kept.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(ReadFileEntries(path), (Entries{{"pending", DescribeInt(2)}}));
}

// Random operations on a few keys, checked against a plain model of what memory and the file
// must hold: catches lost, stale or early writes in any order of sets, deletes and flushes.
TEST(KeyValueStoreDurability, RandomOperationsMatchAModel) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    const std::vector<std::string> keys = {"a", "b", "c", "d", "e"};
    // The seed is fixed, and both mt19937 and the plain remainder in pick give the same numbers on
    // every platform, so a step number in a failure message can be reached again.
    std::mt19937 random(20240611);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    // Each set or delete changes memory alone. The whole map is copied to flushed at a Flush or
    // Reopen, so between those points the two may differ, as the store and its file may.
    Entries memory;   // what the store must report
    Entries flushed;  // what the file must hold
    auto store = std::make_unique<KeyValueStore>();
    ASSERT_TRUE(store->Open(path));

    for (int step = 0; step < 3000; ++step) {
        const std::string& key = keys[pick(static_cast<int>(keys.size()))];
        // The ranges set how often each operation comes up: 55 in 100 are sets, 20 delete one key,
        // 3 clear everything, 12 flush, 5 reopen and 5 read the file. Clearing is rare so that
        // keys have time to build up.
        const int op = pick(100);
        std::string what;
        if (op < 25) {
            const int value = pick(3);  // few values, so equal re-writes happen often
            store->SetInt(key, value);
            memory[key] = DescribeInt(value);
            what = "SetInt";
        } else if (op < 40) {
            // The two zeros are equal under ==, so a store that used it to skip unchanged values
            // would keep the wrong sign.
            const float value = pick(2) ? 0.0f : -0.0f;
            store->SetFloat(key, value);
            memory[key] = DescribeFloat(value);
            what = "SetFloat";
        } else if (op < 55) {
            // Lengths 0 to 2, so the empty string is among the values.
            const std::string value(static_cast<std::size_t>(pick(3)), 'v');
            store->SetString(key, value);
            memory[key] = DescribeString(value);
            what = "SetString";
        } else if (op < 75) {
            store->DeleteKey(key);
            memory.erase(key);
            what = "DeleteKey";
        } else if (op < 78) {
            store->DeleteAll();
            memory.clear();
            what = "DeleteAll";
        } else if (op < 90) {
            ASSERT_TRUE(store->Flush());
            flushed = memory;
            what = "Flush";
        } else if (op < 95) {
            // Assigning the new store destroys the old one, which writes its changes. Open must
            // come after that, or it would read the file as it was before them.
            store = std::make_unique<KeyValueStore>();  // the old one flushes as it goes
            ASSERT_TRUE(store->Open(path));
            flushed = memory;
            what = "Reopen";
        } else {
            ASSERT_EQ(ReadFileEntries(path), flushed) << "step " << step;
            continue;
        }
        // Looks at all keys, not just the one chosen for this step, to catch an operation that
        // disturbs its neighbours.
        for (const auto& k : keys) {
            const auto it = memory.find(k);
            ASSERT_EQ(DescribeStored(*store, k), it == memory.end() ? "missing" : it->second)
                << "key " << k << " after " << what << " at step " << step;
        }
    }
}

TEST(KeyValueStoreDurability, WithoutAFileTheStoreWorksInMemoryOnly) {
    KeyValueStore store;
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.Path(), "");
    store.SetInt("a", 3);
    EXPECT_EQ(store.GetInt("a"), 3);
    // There is no file to write to, so Flush reports failure even though the value can be read.
    EXPECT_FALSE(store.Flush());

    TempFolder folder;
    ASSERT_TRUE(store.Open(folder.File("save.db")));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.Path(), folder.File("save.db"));
    EXPECT_FALSE(store.HasKey("a")) << "values from before Open belong to no file";
    store.Close();
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.Path(), "");
}

}  // namespace
