// The recorded path: what is stored under "recording", what a replay shows, and what a saved
// path that does not read does (nothing but an error).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/store/key_value_store.h"
#include "prototype_world.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace prototype_test {
namespace {

using engine::InputEvent;
using engine::Key;
using engine::LogLevel;

// The saved form is two lists of equal length, where index i of both makes one pose. The first two
// rotations are the identity; the third is a quarter turn about y, since 0.7071068 is the sine and
// cosine of half of 90 degrees.
std::string ThreeEntries() {
    return R"({"position":[{"x":1,"y":0,"z":1},{"x":2,"y":0,"z":2},{"x":3,"y":0,"z":3}],
               "quaternion":[{"x":0,"y":0,"z":0,"w":1},{"x":0,"y":0,"z":0,"w":1},
                             {"x":0,"y":0.7071068,"z":0,"w":0.7071068}]})";
}

class Recording : public PrototypeWorld {};

TEST_F(Recording, ReplayPastTheLastEntryKeepsShowingIt) {
    // Stored before the car is built, because the recorder reads the key while it starts up.
    engine::SaveStore().SetString(Recorder::kStoreKey, ThreeEntries());
    // The recorder's room (20) is larger than what was saved (3): only the 3 are read.
    DriftPlayer& car = Car({Vec3(50, 0, 50), 0, false, 20, true});
    Steps(1);
    // The first step shows entry 0, not entry 1.
    EXPECT_EQ(car.transform().Position(), Vec3(1, 0, 1));
    // Ten steps in all: the first three show the three entries and the other seven find nothing
    // new, so the last pose stays.
    Steps(9);
    EXPECT_EQ(car.transform().Position(), Vec3(3, 0, 3));
    // The quarter turn of the last entry swings forward from +z to +x.
    EXPECT_NEAR(car.transform().Forward().x, 1.0f, 1e-5f);
    // The counter stops at the number of entries, one past the last index, and does not run on
    // with the steps.
    EXPECT_EQ(car.ReplayCounter(), 3);
}

TEST_F(Recording, WithoutARecordingReplayAndTheSaveOnQuitDoNothing) {
    DriftPlayer& car = Car({Vec3(5, 0, 5), 0, false, 20, true});
    Steps(10);
    // There is no slab under the car, so an unchanged position shows that it neither drives nor
    // falls while a replay has nothing to show.
    EXPECT_EQ(car.transform().Position(), Vec3(5, 0, 5));
    EXPECT_FALSE(car.GetRecorder()->GetData().has_value());
    engine.Quit();
    // Gives the quit a frame to be carried out before the store is looked at.
    Steps(1);
    EXPECT_FALSE(engine::SaveStore().HasKey(Recorder::kStoreKey));
}

TEST_F(Recording, TheSaveWritesOnlyTheEntriesRecorded) {
    Slab("Road", Vec3(0, 0, 100), 400);
    // Room for 20 entries but five frames driven: the lists must come out five long, with no
    // padding for the unused room.
    DriftPlayer& car = Car({Vec3(0), 0, true, 20});
    std::vector<Vec3> seen;
    for (int i = 0; i < 5; ++i) {
        Steps(1);
        // Taken after the step, so it matches what the recorder stored in that same frame: entry i
        // is the pose at the end of step i.
        seen.push_back(car.transform().Position());
    }
    engine.Quit();
    Steps(1);
    // Stops the test here if nothing was saved, since parsing a missing text would only hide the
    // cause.
    ASSERT_TRUE(engine::SaveStore().HasKey(Recorder::kStoreKey));
    const auto json = nlohmann::json::parse(engine::SaveStore().GetString(Recorder::kStoreKey));
    ASSERT_EQ(json["position"].size(), 5u);
    ASSERT_EQ(json["quaternion"].size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(json["position"][i]["z"].get<float>(), seen[i].z) << i;
        EXPECT_EQ(json["quaternion"][i].size(), 4u);
    }
}

TEST_F(Recording, RecordedThenReplayedAfterARestart) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("prototype_recording_" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clears what an interrupted run may have left, so that no old recording is read.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "save.db").string();
    std::vector<Vec3> driven;
    std::vector<engine::Quat> turned;
    {
        // Lives in its own block so that it is gone before the file is opened again: the replay
        // has to get its path from the disk and not from memory.
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open(file));
        engine::InstallSaveStore(&store);
        Slab("Road", Vec3(0, 0, 100), 400);
        DriftPlayer& car = Car({Vec3(0), 0, true, 100});
        // No key-up follows, so the arrow stays held for all 30 steps and the recorded rotations
        // change along with the positions.
        Feed(InputEvent::KeyDown(Key::Left));
        for (int i = 0; i < 30; ++i) {
            Steps(1);
            driven.push_back(car.transform().Position());
            turned.push_back(car.transform().Rotation());
        }
        engine.Quit();
        engine::Destroy(car.gameObject());
        // Runs the quit and the destruction while the file's store is still installed;
        // uninstalling it earlier would send the recording elsewhere.
        Steps(1);
        // The installed store is a plain pointer to the local one, so it has to be taken back
        // before the block ends.
        engine::InstallSaveStore(nullptr);
    }
    // A new run on the same file: a car set to replay shows the same path, step by step.
    engine::KeyValueStore store;
    ASSERT_TRUE(store.Open(file));
    engine::InstallSaveStore(&store);
    // Starts 50 units above the driven path, so a match can come from the recording alone.
    DriftPlayer& replay = Car({Vec3(0, 50, 0), 0, false, 100, true});
    // The recorder has room for 100 entries, but the count is that of the 30 saved.
    ASSERT_EQ(replay.GetRecorder()->EntryCount(), 30);
    for (std::size_t i = 0; i < driven.size(); ++i) {
        Steps(1);
        EXPECT_NEAR(glm::distance(replay.transform().Position(), driven[i]), 0.0f, 1e-4f) << i;
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared: it is 1 for equal rotations whatever the sign.
        EXPECT_NEAR(std::fabs(glm::dot(replay.transform().Rotation(), turned[i])), 1.0f, 1e-5f)
            << i;
    }
    engine::SaveStore().DeleteKey(Recorder::kStoreKey);
    // Uninstalled before it is closed, and closed before its folder is removed, so that nothing
    // reaches a closed store or an open file is deleted.
    engine::InstallSaveStore(nullptr);
    store.Close();
    std::filesystem::remove_all(folder);
}

// One stored text that must be refused. The name becomes part of the test's name, where the test
// framework allows no spaces or punctuation.
struct BadRecording {
    std::string name;
    std::string text;
};

class UnreadableRecordings : public PrototypeWorld,
                             public ::testing::WithParamInterface<BadRecording> {};

TEST_P(UnreadableRecordings, AreReportedAndIgnored) {
    // Set up before the car, because the error is logged while the car is being built.
    testing_support::LogCapture log;
    engine::SaveStore().SetString(Recorder::kStoreKey, GetParam().text);
    DriftPlayer& car = Car({Vec3(5, 0, 5), 0, false, 20, true});
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    // Guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_NE(log.Entries().back().message.find("\"recording\""), std::string::npos);
    EXPECT_FALSE(car.GetRecorder()->HasRecording());
    Steps(5);
    EXPECT_EQ(car.transform().Position(), Vec3(5, 0, 5));
}

// The texts go from broken syntax through a wrong shape to bad values. 1e39 is a valid JSON number
// but lies above the largest float, about 3.4e38, and a quaternion of four zeros has no length to
// normalise, so it describes no rotation.
INSTANTIATE_TEST_SUITE_P(
    Store, UnreadableRecordings,
    ::testing::Values(BadRecording{"NotJson", "{position"}, BadRecording{"NotAnObject", "[1, 2]"},
                      BadRecording{"NoRotations", R"({"position":[{"x":1,"y":2,"z":3}]})"},
                      BadRecording{"MismatchedLengths",
                                   R"({"position":[{"x":1,"y":2,"z":3},{"x":1,"y":2,"z":3}],
                         "quaternion":[{"x":0,"y":0,"z":0,"w":1}]})"},
                      BadRecording{"BeyondAFloat", R"({"position":[{"x":1e39,"y":2,"z":3}],
                                          "quaternion":[{"x":0,"y":0,"z":0,"w":1}]})"},
                      BadRecording{"TextForANumber", R"({"position":[{"x":"NaN","y":2,"z":3}],
                                            "quaternion":[{"x":0,"y":0,"z":0,"w":1}]})"},
                      BadRecording{"MissingMember", R"({"position":[{"x":1,"y":2}],
                                           "quaternion":[{"x":0,"y":0,"z":0,"w":1}]})"},
                      BadRecording{"ZeroRotation", R"({"position":[{"x":1,"y":2,"z":3}],
                                          "quaternion":[{"x":0,"y":0,"z":0,"w":0}]})"}),
    testing_support::CaseName());

TEST(RecordDataJson, WritesThePositionAndQuaternionListsItReads) {
    RecordData data;
    data.position = {Vec3(1, 2, 3), Vec3(-4.5f, 0, 1e-3f), Vec3(9)};
    // The constructor takes w first, so (1, 0, 0, 0) is the identity; the JSON names its members,
    // which is why w is checked by name below.
    data.quaternion = {engine::Quat(1, 0, 0, 0), engine::Euler(10, 20, 30),
                       engine::Quat(1, 0, 0, 0)};
    // The second argument is how many entries to write: two of the three here, so the last one
    // must not come back.
    const std::string text = RecordData::ToJson(data, 2);
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json["position"][1]["x"].get<float>(), -4.5f);
    EXPECT_EQ(json["quaternion"][0]["w"].get<float>(), 1.0f);
    RecordData read;
    std::string error;
    ASSERT_TRUE(RecordData::FromJson(text, read, error)) << error;
    ASSERT_EQ(read.position.size(), 2u);
    // Compared exactly, which also covers 1e-3f: it has no exact binary form, so the text must
    // carry enough digits to give back the same float.
    EXPECT_EQ(read.position[1], data.position[1]);
    EXPECT_NEAR(std::fabs(glm::dot(read.quaternion[1], data.quaternion[1])), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace prototype_test
