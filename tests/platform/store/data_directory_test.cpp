/*
 * Checks where the game's data folder ends up and that it gets created. DefaultDataDirectory is
 * run under controlled values of HOME and XDG_DATA_HOME, which ScopedEnv puts back at the end of
 * each case, and EnsureDirectory is tried on new, existing and blocked paths.
 */
#include "platform/store/data_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "store_test_support.h"
#include "support/log_capture.h"

namespace {

using engine::DefaultDataDirectory;
using engine::EnsureDirectory;
using store_test::TempFolder;

// Sets or unsets an environment variable for one scope, restoring the old value afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before Apply runs, because setenv may invalidate the pointer
        // getenv returned. If the variable was unset, old_ stays empty and the destructor unsets
        // it again.
        if (const char* old = std::getenv(name))
            old_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }
    // A copy would restore the variable a second time, possibly after something else had changed
    // it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // Just the pointer is kept, so the name must outlive the object; the string literals used
    // below do.
    const char* name_;
    std::optional<std::string> old_;
};

bool IsDirectory(const std::string& path) {
    return std::filesystem::is_directory(path);
}

TEST(StoreDataDirectory, FollowsXdgDataHomeOrFallsBackToHome) {
    struct Case {
        const char* what;
        std::optional<std::string> xdg;  // relative to the temp folder when not absolute
        bool xdg_absolute;
        const char* expected;  // below the temp folder
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", "xdg", true, "/xdg/drift"},
        {"unset XDG_DATA_HOME", std::nullopt, false, "/home/.local/share/drift"},
        {"empty XDG_DATA_HOME", "", false, "/home/.local/share/drift"},
        {"relative XDG_DATA_HOME", "relative/data", false, "/home/.local/share/drift"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        std::optional<std::string> xdg = c.xdg;
        // The first case becomes an absolute path inside the temporary folder. The empty and
        // relative values go through unchanged and must be ignored in favour of HOME.
        if (xdg && c.xdg_absolute)
            xdg = folder.Path() + "/" + *xdg;
        ScopedEnv home("HOME", folder.Path() + "/home");
        ScopedEnv data("XDG_DATA_HOME", xdg);

        const std::string dir = DefaultDataDirectory();
        EXPECT_EQ(dir, folder.Path() + c.expected);
        EXPECT_TRUE(IsDirectory(dir)) << "the folder is created";
        EXPECT_EQ(DefaultDataDirectory(), dir) << "an existing folder is reused";
    }
}

TEST(StoreDataDirectory, EnsureDirectoryCreatesNestedFoldersAndReportsFailures) {
    TempFolder folder;
    const std::string nested = folder.Path() + "/a/b/c";
    EXPECT_TRUE(EnsureDirectory(nested));
    EXPECT_TRUE(IsDirectory(nested));
    EXPECT_TRUE(EnsureDirectory(nested)) << "already there is fine";

    store_test::WriteBytes(folder.File("file"), "x");
    // The first path is a regular file and the second needs that file as its parent, so neither
    // can become a folder.
    for (const std::string& blocked : {folder.File("file"), folder.File("file/below")}) {
        // A new capture for each path keeps the count of one error from including the previous
        // path's.
        testing_support::LogCapture log;
        EXPECT_FALSE(EnsureDirectory(blocked)) << blocked;
        ASSERT_EQ(log.CountAt(engine::LogLevel::Error), 1) << blocked;
        EXPECT_NE(log.Entries()[0].message.find("'" + blocked + "'"), std::string::npos);
    }
    EXPECT_FALSE(EnsureDirectory(""));
}

}  // namespace
