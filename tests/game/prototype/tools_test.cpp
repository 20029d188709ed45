// The testing keys, each logging its line and acting once on the frame it goes down, and the
// filming script's names, folder and failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game/prototype/filming_script.h"
#include "platform/core/time.h"
#include "platform/render/debug_draw.h"
#include "platform/render/screen_capture.h"
#include "platform/store/data_directory.h"
#include "prototype_world.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace prototype_test {
namespace {

namespace fs = std::filesystem;
using engine::InputEvent;
using engine::Key;
using engine::LogLevel;

class Tools : public PrototypeWorld {
protected:
    void SetUp() override {
        PrototypeWorld::SetUp();
        // The debug texts are kept outside the fixture, and the case for D counts them, so those
        // of an earlier test must go.
        engine::DebugDraw::Clear();
    }
};

// One key with the exact line it logs and a check of its effect. The check gets the fixture so
// that it can run further frames, which works from a lambda because Steps is public.
struct KeyCase {
    std::string name;
    Key key;
    std::string line;
    // Checks the key's effect; `car` is on a 400-unit path, 20 units in.
    std::function<void(DriftPlayer& car, Tools& world)> check;
};

class TestingKeys : public Tools, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TestingKeys, LogTheirLineOnceAndAct) {
    Slab("Road", Vec3(0, 0, 200), 400);
    DriftPlayer& car = Car({Vec3(0, 0, 20)});
    // Lets the car set off first, so the key acts on a moving car. The log capture starts after
    // this and holds nothing from the start-up.
    Steps(3);
    testing_support::LogCapture log;
    Feed(InputEvent::KeyDown(GetParam().key));
    Steps(1);
    Feed(InputEvent::KeyDown(GetParam().key, true));  // a repeat is not another press
    Steps(1);
    int lines = 0;
    for (const auto& e : log.Entries())
        lines += e.level == LogLevel::Info && e.message == GetParam().line ? 1 : 0;
    EXPECT_EQ(lines, 1);
    // Runs two frames after the press, so the effect has been applied and the car has driven on a
    // little.
    GetParam().check(car, *this);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TestingKeys,
    ::testing::Values(
        KeyCase{"R", Key::R, "restarting", [](DriftPlayer&, Tools&) {}},
        KeyCase{"B", Key::B, "player stopped",
                [](DriftPlayer& car, Tools& w) {
                    EXPECT_TRUE(car.TestingTool()->IsStopped());
                    const float z = car.transform().Position().z;
                    w.Steps(5);
                    // The stop has to hold over further frames, not just zero the speed once.
                    EXPECT_EQ(car.Speed(), 0.0f);
                    EXPECT_NEAR(car.transform().Position().z, z, 1e-3f);
                }},
        KeyCase{"I", Key::I, "invincible",
                [](DriftPlayer& car, Tools&) { EXPECT_TRUE(car.TestingTool()->IsInvinsible()); }},
        KeyCase{
            "L", Key::L, "locks the player to the track",
            [](DriftPlayer& car, Tools&) { EXPECT_TRUE(car.TestingTool()->IsLockedToTrack()); }},
        KeyCase{"Comma", Key::Comma, "move back 10%",
                [](DriftPlayer& car, Tools&) {
                    // From 20 + 6 units in (10 %: 40 back, held at the start).
                    EXPECT_LT(car.transform().Position().z, 10.0f);
                    // The jump also leaves the car slow, near 15, well under the 60 of its tuning.
                    EXPECT_NEAR(car.Speed(), 15.0f, 0.5f);
                    EXPECT_TRUE(car.TestingTool()->IsInvinsible());
                }},
        KeyCase{"Period", Key::Period, "move forward 10%",
                [](DriftPlayer& car, Tools& w) {
                    // A tenth of the 400-unit path is 40, so from 20 units in the car lands beyond
                    // 60.
                    EXPECT_GT(car.transform().Position().z, 60.0f);
                    EXPECT_NEAR(car.Speed(), 15.0f, 0.5f);
                    EXPECT_TRUE(car.TestingTool()->IsInvinsible());
                    // 110 steps of 0.02 s make 2.2 s, just past the end.
                    w.Steps(110);  // the 2 s of invincibility end
                    EXPECT_FALSE(car.TestingTool()->IsInvinsible());
                }},
        KeyCase{"D", Key::D, "debug toggle",
                [](DriftPlayer& car, Tools& w) {
                    EXPECT_TRUE(car.TestingTool()->DebugInfo());
                    // Drops what earlier frames drew, so that the count below is that of a single
                    // frame.
                    engine::DebugDraw::Clear();
                    w.Steps(1);
                    bool drift_line = false;
                    for (int i = 0; i < engine::DebugDraw::TextCount(); ++i) {
                        const std::string text = engine::DebugDraw::TextAt(i).text.data();
                        // rfind with position 0 can match at the very start and nowhere else,
                        // which makes it a test for a prefix.
                        drift_line = drift_line || text.rfind("Drift Value: ", 0) == 0;
                    }
                    EXPECT_TRUE(drift_line);
                    EXPECT_EQ(engine::DebugDraw::TextCount(), 8);  // seven lines and "1"
                }},
        KeyCase{"S", Key::S, "change car data",
                [](DriftPlayer& car, Tools&) {
                    EXPECT_FALSE(car._settings->usePrimaryControl);
                    EXPECT_EQ(car.CarData(), car._carDataSecondary.Get());
                    // The wanted speed changes with the tuning: 30 is the secondary one's road
                    // velocity.
                    EXPECT_EQ(car.WantedSpeed(), 30.0f);
                }}),
    testing_support::CaseName());

struct ShotCase {
    std::string name;
    std::uint64_t frame;
    std::string file;
};

class ShotNames : public ::testing::TestWithParam<ShotCase> {};

// The number is padded with zeros to four digits but never cut: 7 gives "0007", while 10000 keeps
// its five. The cases 9999 and 10000 stand on either side of that change.
TEST_P(ShotNames, HaveAtLeastFourDigits) {
    std::string path;
    FilmingScript::ShotPath(path, "d/videoCapture", GetParam().frame);
    EXPECT_EQ(path, "d/videoCapture/" + GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Frames, ShotNames,
                         ::testing::Values(ShotCase{"Zero", 0, "0000 shot.png"},
                                           ShotCase{"Seven", 7, "0007 shot.png"},
                                           ShotCase{"Last4Digit", 9999, "9999 shot.png"},
                                           ShotCase{"TenThousand", 10000, "10000 shot.png"},
                                           ShotCase{"Large", 1234567, "1234567 shot.png"}),
                         testing_support::CaseName());

// Works in a temporary folder with two parts: "data" is set as the data folder, and "outside"
// stands for everything the script must leave alone, with keep.png in it to show whether it did.
class Filming : public Tools {
protected:
    void SetUp() override {
        Tools::SetUp();
        // The process number and the test's name keep runs at the same time from sharing a folder.
        root = fs::temp_directory_path() /
               ("prototype_filming_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "outside");
        std::ofstream(root / "outside" / "keep.png") << "not ours";
        engine::SetDataFolder((root / "data").string());
        engine::ScreenCapture::Reset();
    }
    void TearDown() override {
        // The frame rate, the data folder and the capture state are global, so they are put back
        // here; otherwise later tests would run with them.
        engine::Time::SetCaptureFramerate(0);
        engine::SetDataFolder("");
        engine::ScreenCapture::Reset();
        Tools::TearDown();
        fs::remove_all(root);
    }
    // The flag is set while the object is inactive because filming begins when it is switched on:
    // tests read Filming() right after this, with no frame run.
    FilmingScript& Film() {
        GameObject& object = GameObject::Create("Filming");
        object.SetActive(false);
        auto& film = object.AddComponent<FilmingScript>();
        film._film = true;
        object.SetActive(true);
        return film;
    }
    fs::path root;
};

TEST_F(Filming, EmptiesOnlyItsOwnFolderUnderTheDataFolder) {
    const fs::path capture = root / "data" / "videoCapture";
    fs::create_directories(capture);
    std::ofstream(capture / "0001 shot.png") << "old";
    std::ofstream(capture / "12345 shot.png") << "old";
    // Emptying the folder has to remove this link itself; going through it would delete keep.png.
    fs::create_directory_symlink(root / "outside", capture / "link out");
    FilmingScript& film = Film();
    ASSERT_TRUE(film.Filming());
    EXPECT_EQ(fs::path(film.Folder()), capture);
    EXPECT_TRUE(fs::is_directory(capture));
    // Old shots with four and five digits and the link are all gone before the first new shot.
    EXPECT_TRUE(fs::is_empty(capture));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.png"));
    EXPECT_EQ(engine::Time::CaptureFramerate(), 30);
    Steps(1);
    // The step only asks for a shot. It stays pending until Complete is called, so no image is
    // written in this test.
    ASSERT_TRUE(engine::ScreenCapture::Pending());
    EXPECT_EQ(engine::ScreenCapture::PendingPath(), (capture / "0001 shot.png").string());
}

TEST_F(Filming, ALinkInPlaceOfTheFolderIsRemovedNotFollowed) {
    fs::create_directory_symlink(root / "outside", root / "data" / "videoCapture");
    FilmingScript& film = Film();
    ASSERT_TRUE(film.Filming());
    // Needed beside the next check: is_directory follows links and would also be true for a link
    // that was left in place.
    EXPECT_FALSE(fs::is_symlink(root / "data" / "videoCapture"));
    EXPECT_TRUE(fs::is_directory(root / "data" / "videoCapture"));
    EXPECT_TRUE(fs::exists(root / "outside" / "keep.png"));
}

TEST_F(Filming, AFailedWriteLogsOneErrorAndStops) {
    testing_support::LogCapture log;
    FilmingScript& film = Film();
    Steps(1);
    // The step before left a shot pending; this ends it as failed.
    engine::ScreenCapture::Complete(false);  // what the runner reports when a save fails
    // Further frames show that the script has really stopped: going on would log again or leave a
    // new shot pending.
    Steps(3);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    EXPECT_FALSE(film.Filming());
    EXPECT_FALSE(engine::ScreenCapture::Pending());
    EXPECT_EQ(engine::Time::CaptureFramerate(), 0);
}

TEST_F(Filming, WithoutADataFolderNothingIsFilmed) {
    engine::SetDataFolder("");
    testing_support::LogCapture log;
    FilmingScript& film = Film();
    EXPECT_FALSE(film.Filming());
    // Logged on activation, before any frame has run.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
    Steps(1);
    EXPECT_FALSE(engine::ScreenCapture::Pending());
    // A relative path, so this looks in the working directory: the script must not fall back to
    // making its folder there.
    EXPECT_FALSE(fs::exists("videoCapture"));
}

}  // namespace
}  // namespace prototype_test
