/*
 * Checks what a KeyValueStore gives back for the values put into it, both in the same session and
 * after the file is opened again. Values travel as a variant of int, float and string: Set writes
 * one, and Describe gives the text that DescribeStored must produce for its key, so type and value
 * are compared together. Many tests put the first store in an inner scope, because its destructor
 * writes pending changes and releases the file before a second store or a direct read looks at it.
 */
#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "store_test_support.h"
#include "support/log_capture.h"

namespace {

using engine::KeyValueStore;
using store_test::DescribeFloat;
using store_test::DescribeInt;
using store_test::DescribeStored;
using store_test::DescribeString;
using store_test::TempFolder;

using Value = std::variant<int, float, std::string>;

// Chooses the setter from the type the variant holds. The last branch assumes a string, so a new
// type in Value needs its own branch here and in Describe, or std::get throws.
void Set(KeyValueStore& store, std::string_view key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        store.SetInt(key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        store.SetFloat(key, *f);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

std::string Describe(const Value& value) {
    if (const int* i = std::get_if<int>(&value))
        return DescribeInt(*i);
    if (const float* f = std::get_if<float>(&value))
        return DescribeFloat(*f);
    return DescribeString(std::get<std::string>(value));
}

struct Entry {
    std::string key;
    Value value;
};

// Awkward keys and values on purpose: SQL quoting, format placeholders, embedded NULs, non-ASCII
// text, float edge cases and values that look like another type.
std::vector<Entry> AwkwardEntries() {
    using namespace std::string_literals;
    // The s suffix keeps the whole literal: "a\0b"s has three characters, while a plain "a\0b"
    // would end at the NUL and become "a", the same key as the entry after it.
    return {
        {"int.zero", 0},
        {"int.min", std::numeric_limits<int>::min()},
        {"int.max", std::numeric_limits<int>::max()},
        {"float.tenth", 0.1f},
        {"float.negative_zero", -0.0f},
        {"float.integral", 3.0f},
        {"float.smallest", std::numeric_limits<float>::denorm_min()},
        {"float.largest", std::numeric_limits<float>::max()},
        {"float.minus_infinity", -std::numeric_limits<float>::infinity()},
        {"string.empty", ""s},
        {"string.number", "42"s},
        {"string.nul", "a\0b"s},
        {"string.long", std::string(100000, 'x')},
        {"string.unicode", "Straße 🏁"s},
        {"", "empty key"s},
        {"a\0b"s, "key with a NUL"s},
        {"a", "prefix of the NUL key"s},
        {"'); DROP TABLE kv; --", "quoted"s},
        {"{0} %s ?1", 7},
        {"Ключ", 1.5f},
    };
}

TEST(KeyValueStoreValues, EveryValueReadsBackExactlyInSessionAndAfterReopen) {
    TempFolder folder;
    const auto entries = AwkwardEntries();
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder.File("save.db")));
        // All entries are written before the first is read. If the store cut keys at a NUL, "a"
        // would overwrite "a\0b" and the comparison below would fail.
        for (const auto& e : entries)
            Set(store, e.key, e.value);
        for (const auto& e : entries) {
            EXPECT_EQ(DescribeStored(store, e.key), Describe(e.value)) << "key " << e.key;
        }
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(folder.File("save.db")));
    for (const auto& e : entries) {
        EXPECT_EQ(DescribeStored(reopened, e.key), Describe(e.value)) << "key " << e.key;
    }
}

TEST(KeyValueStoreValues, ReadingAsAnotherTypeGivesFallbackExceptIntAsFloat) {
    struct Case {
        const char* what;
        Value stored;
        int as_int;
        float as_float;
        std::string as_string;
    };
    // No case stores any of these three fallback values, so getting one back can only mean that
    // the read was refused.
    constexpr int kIntFallback = -99;
    constexpr float kFloatFallback = -9.5f;
    const std::string kStringFallback = "fallback";
    const Case cases[] = {
        {"int as float converts", 7, 7, 7.0f, kStringFallback},
        {"negative int as float converts", -12, -12, -12.0f, kStringFallback},
        {"float is not truncated to int", 2.75f, kIntFallback, 2.75f, kStringFallback},
        {"integral float stays a float", 3.0f, kIntFallback, 3.0f, kStringFallback},
        {"numeric text is not parsed", std::string("12"), kIntFallback, kFloatFallback, "12"},
        {"float text is not parsed", std::string("1.5"), kIntFallback, kFloatFallback, "1.5"},
    };
    TempFolder folder;
    // The first pass writes and reads in one session. The second opens the file that the first
    // store wrote as it was destroyed, and only reads, so 3.0f must still be a float and "12"
    // still text after the trip through the file.
    for (int reopen = 0; reopen < 2; ++reopen) {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder.File("save.db")));
        for (const auto& c : cases) {
            // The description doubles as the key, so the cases share one file without overwriting
            // each other.
            if (reopen == 0)
                Set(store, c.what, c.stored);
            SCOPED_TRACE(std::string(c.what) + (reopen ? " (after reopen)" : ""));
            EXPECT_EQ(store.GetInt(c.what, kIntFallback), c.as_int);
            EXPECT_EQ(store.GetFloat(c.what, kFloatFallback), c.as_float);
            EXPECT_EQ(store.GetString(c.what, kStringFallback), c.as_string);
        }
    }
}

TEST(KeyValueStoreValues, MissingKeysGiveTheFallback) {
    KeyValueStore store;
    TempFolder folder;
    ASSERT_TRUE(store.Open(folder.File("save.db")));
    store.SetInt("present", 1);
    EXPECT_FALSE(store.HasKey("absent"));
    // Without a second argument the fallback is 0, 0.0f or an empty string.
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.0f);
    EXPECT_EQ(store.GetString("absent"), "");
    EXPECT_EQ(store.GetInt("absent", 5), 5);
    EXPECT_EQ(store.GetFloat("absent", 0.25f), 0.25f);
    EXPECT_EQ(store.GetString("absent", "none"), "none");
    // Lookups compare whole keys, not prefixes.
    EXPECT_FALSE(store.HasKey("pres"));
    EXPECT_FALSE(store.HasKey("present "));
}

// Covers both moments at which a type can change: "a" is already in the file as an int when it
// becomes a string, while "b" goes from float to int before any flush. In both cases the last type
// must win.
TEST(KeyValueStoreValues, SettingAnotherTypeReplacesTheType) {
    TempFolder folder;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder.File("save.db")));
        store.SetInt("a", 5);
        ASSERT_TRUE(store.Flush());
        store.SetString("a", "five");
        store.SetFloat("b", 1.5f);
        store.SetInt("b", 2);
        EXPECT_EQ(DescribeStored(store, "a"), DescribeString("five"));
        EXPECT_EQ(DescribeStored(store, "b"), DescribeInt(2));
    }
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(folder.File("save.db")));
    EXPECT_EQ(DescribeStored(reopened, "a"), DescribeString("five"));
    EXPECT_EQ(DescribeStored(reopened, "b"), DescribeInt(2));
}

TEST(KeyValueStoreValues, NanIsRefusedWithAWarningAndTheOldValueKept) {
    TempFolder folder;
    testing_support::LogCapture log;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(folder.File("save.db")));
        store.SetFloat("speed", 1.5f);
        // A refused NaN must leave the earlier 1.5 in place, and must not create a key that did
        // not exist. SQLite turns NaN into NULL, so the number could not be read back from the
        // file.
        store.SetFloat("speed", std::nanf(""));
        store.SetFloat("fresh", std::nanf(""));
        EXPECT_EQ(DescribeStored(store, "speed"), DescribeFloat(1.5f));
        EXPECT_FALSE(store.HasKey("fresh"));
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Save store: refused to store NaN under key 'speed'"));
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(folder.File("save.db")));
    EXPECT_EQ(DescribeStored(reopened, "speed"), DescribeFloat(1.5f));
    EXPECT_FALSE(reopened.HasKey("fresh"));
}

// Deletes keys in different states: already in the file, set since the last flush, and never set
// at all. Each must vanish from memory at once and from the file at the next flush.
TEST(KeyValueStoreDelete, DeletedKeysAreGoneAtOnceAndAfterReopen) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("kept", 1);
        store.SetInt("flushed_then_deleted", 2);
        store.SetString("deleted_before_flush", "x");
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("flushed_then_deleted");
        // Set and deleted between two flushes, so the second flush must leave no trace of it.
        store.SetInt("never_flushed", 3);
        store.DeleteKey("never_flushed");
        store.DeleteKey("deleted_before_flush");
        store.DeleteKey("no_such_key");
        EXPECT_FALSE(store.HasKey("flushed_then_deleted"));
        EXPECT_EQ(store.GetInt("flushed_then_deleted", -1), -1);
        EXPECT_FALSE(store.HasKey("never_flushed"));
        ASSERT_TRUE(store.Flush());
    }
    // Compares the complete content of the file, so a leftover row fails the test just as a
    // missing one does.
    EXPECT_EQ(store_test::ReadFileEntries(path), (store_test::Entries{{"kept", DescribeInt(1)}}));
}

TEST(KeyValueStoreDelete, SetAfterDeleteWinsAndDeleteAfterSetWins) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("revived", 1);
        store.SetInt("removed", 1);
        ASSERT_TRUE(store.Flush());
        // The file still holds 1 when the same 1 is set again. A store that skipped the set
        // because the value matches the file would leave the delete pending and lose the key.
        store.DeleteKey("revived");
        store.SetInt("revived", 1);  // same value as on disk, set again after the delete
        store.SetInt("removed", 2);
        // The delete must cancel the pending 2 and also remove the 1 that is already in the file.
        store.DeleteKey("removed");
    }
    // There was no second Flush above, so this also relies on the destructor writing the changes.
    EXPECT_EQ(store_test::ReadFileEntries(path),
              (store_test::Entries{{"revived", DescribeInt(1)}}));
}

TEST(KeyValueStoreDelete, DeleteAllClearsEverythingWrittenBeforeIt) {
    TempFolder folder;
    const std::string path = folder.File("save.db");
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        for (const char* key : {"a", "b", "c"})
            store.SetInt(key, 1);
        ASSERT_TRUE(store.Flush());
        store.SetInt("d", 1);  // pending, must not survive either
        store.DeleteAll();
        for (const char* key : {"a", "b", "c", "d"})
            EXPECT_FALSE(store.HasKey(key)) << key;
        // Set after the clear, so it must survive. The file has to be emptied first and "b"
        // written afterwards; the other order would lose it, and "b" must not come back as the old
        // 1.
        store.SetString("b", "after");
    }
    EXPECT_EQ(store_test::ReadFileEntries(path),
              (store_test::Entries{{"b", DescribeString("after")}}));
}

}  // namespace
