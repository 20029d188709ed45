/*
 * Checks that a damaged save file is moved aside together with its "-wal", "-shm" and "-journal"
 * companions under one new name. The tests put real files in a temporary folder, call
 * MoveDamagedFileAside and look at the folder again. Success returns the new path; a missing file
 * returns an empty string and fills in the error text.
 */
#include "platform/store/damaged_file.h"

#include <gtest/gtest.h>

#include <string>

#include "store_test_support.h"

namespace {

using engine::store_detail::MoveDamagedFileAside;
using store_test::Exists;
using store_test::ReadBytes;
using store_test::WriteBytes;

TEST(StoreDamagedFile, MovesTheFileAndItsCompanionsToTheFirstFreeNumber) {
    store_test::TempFolder folder;
    const std::string path = folder.File("save.db");
    // Number 1 is taken by a file, number 2 only by a companion: both must be skipped.
    WriteBytes(path + ".corrupt-1", "rescue 1");
    WriteBytes(path + ".corrupt-2-shm", "rescue 2 shm");
    // The empty suffix is the file itself. Each file gets its own content, such as "old-wal", so a
    // mix-up between companions would show.
    const char* const companions[] = {"", "-wal", "-shm", "-journal"};
    for (const char* suffix : companions)
        WriteBytes(path + suffix, std::string("old") + suffix);

    std::string error;
    const std::string aside = MoveDamagedFileAside(path, error);
    EXPECT_EQ(aside, path + ".corrupt-3") << error;
    for (const char* suffix : companions) {
        EXPECT_FALSE(Exists(path + suffix)) << suffix;
        EXPECT_EQ(ReadBytes(aside + suffix), std::string("old") + suffix) << suffix;
    }
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "rescue 1");
    EXPECT_EQ(ReadBytes(path + ".corrupt-2-shm"), "rescue 2 shm");
    EXPECT_FALSE(Exists(path + ".corrupt-2"));
}

TEST(StoreDamagedFile, MissingCompanionsAreFineAndAMissingFileIsAnError) {
    store_test::TempFolder folder;
    const std::string path = folder.File("save.db");
    WriteBytes(path, "only the file");
    std::string error;
    EXPECT_EQ(MoveDamagedFileAside(path, error), path + ".corrupt-1") << error;
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "only the file");
    EXPECT_FALSE(Exists(path + ".corrupt-1-wal"));

    // Cleared so the last check can't pass on text from the earlier call.
    error.clear();
    EXPECT_EQ(MoveDamagedFileAside(folder.File("absent.db"), error), "");
    EXPECT_NE(error, "");
}

}  // namespace
