/*
 * Gives each test an engine, a scratch folder and an asset database rooted in it. SetUp registers
 * the test types and starts from an empty folder. Tests then put files there with Write and read
 * them through `assets`.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "data_types.h"
#include "platform/serialize/asset_database.h"
#include "support/engine_fixture.h"

namespace data_test {

// An engine plus a scratch data folder that tests write files into.
class DataFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        RegisterDataTestTypes();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("drift-data-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything an earlier run with the same name left behind.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        assets = std::make_unique<engine::AssetDatabase>(root_.string());
    }
    void TearDown() override {
        // The order matters: the base fixture shuts down while the database still exists, and the
        // folder goes last.
        EngineFixture::TearDown();
        assets.reset();
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        const auto path = root_ / (name + ".json");
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a test loads it.
        std::ofstream(path) << text;
    }

    std::unique_ptr<engine::AssetDatabase> assets;

private:
    std::filesystem::path root_;
};

}  // namespace data_test
