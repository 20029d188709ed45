#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/store/key_value_store.h"
#include "store_test_support.h"

// Counts every allocation made through operator new in this test program, so the test can
// check that lookups do not build temporary key strings.
namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::KeyValueStore;

long AllocationsDuring(const auto& action) {
    const long before = g_allocations.load();
    action();
    return g_allocations.load() - before;
}

TEST(KeyValueStoreAllocation, LookupsDoNotAllocate) {
    store_test::TempFolder folder;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(folder.File("save.db")));
    // Keys far longer than any small-string buffer, so a converted key would have to allocate.
    const char int_key[] = "progression.garage.vehicle_unlocked.drift_king_limited_edition";
    const char float_key[] = "settings.audio.master_volume_for_the_main_menu_and_the_road";
    const char string_key[] = "profile.player_display_name_as_shown_on_the_leaderboard";
    const char long_string_key[] = "profile.player_biography_as_typed_into_the_profile_page";
    store.SetInt(int_key, 3);
    store.SetFloat(float_key, 0.5f);
    store.SetString(string_key, "ace");
    store.SetString(long_string_key, std::string(200, 'b'));

    int ints = 0;
    float floats = 0;
    bool found = true;
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 100; ++i) {
                      ints += store.GetInt(std::string_view(int_key));
                      floats += store.GetFloat(std::string_view(float_key));
                      floats += store.GetFloat(std::string_view(int_key));
                      ints += store.GetInt(std::string_view("missing.key.longer.than.any.sso"));
                      found = found && store.HasKey(std::string_view(string_key));
                  }
              }),
              0);
    EXPECT_EQ(ints, 300);
    EXPECT_EQ(floats, 350.0f);
    EXPECT_TRUE(found);

    std::string name;
    EXPECT_EQ(AllocationsDuring([&] { name = store.GetString(std::string_view(string_key)); }), 0)
        << "a short value fits the returned string's own buffer";
    EXPECT_EQ(name, "ace");
    std::string biography;
    EXPECT_LE(AllocationsDuring([&] { biography = store.GetString(long_string_key); }), 1)
        << "only the returned copy may allocate";
    EXPECT_EQ(biography.size(), 200u);
}

// A game saves the same keys at every save point: once each key has been written and flushed,
// writing it again and flushing costs no heap (SQLite's own memory is not counted here), and
// what reaches the file is still every change.
TEST(KeyValueStoreAllocation, SavingTheSameKeysAgainAfterAFlushDoesNotAllocate) {
    store_test::TempFolder folder;
    const std::string path = folder.File("save.db");
    const char* keys[] = {"progression.total_coins_earned_over_all_runs",
                          "progression.highest_score_reached_on_any_level",
                          "progression.runs_played_since_the_game_was_installed"};
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    auto save = [&](int round) {
        for (int k = 0; k < 3; ++k)
            store.SetInt(keys[k], round * 10 + k);
    };
    save(1);
    ASSERT_TRUE(store.Flush());
    bool flushed = true;
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int round = 2; round < 12; ++round) {
                      save(round);
                      flushed = store.Flush() && flushed;
                  }
              }),
              0);
    EXPECT_TRUE(flushed);
    store.DeleteKey(keys[1]);
    ASSERT_TRUE(store.Flush());

    KeyValueStore reread;
    ASSERT_TRUE(reread.Open(path));
    EXPECT_EQ(reread.GetInt(keys[0], -1), 110);
    EXPECT_FALSE(reread.HasKey(keys[1])) << "a key deleted after its writes is gone from the file";
    EXPECT_EQ(reread.GetInt(keys[2], -1), 112);
}

}  // namespace
