// The runner saves when the game goes to the background: a phone may end a paused game without
// another word, so what the player did must already be in save.db while it waits.

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/store/data_directory.h"
#include "platform/store/key_value_store.h"
#include "support/case_name.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "progress.reached_while_playing";

struct PauseCase {
    const char* name;
    Uint32 background;  // event sent at frame 5 (0: none), followed by the return
    Uint32 foreground;
    int expected;  // what another reader finds in save.db at frame 8, before the quit's save
};

using testing_support::PrintTo;

class PauseFlush : public testing::TestWithParam<PauseCase> {};

TEST_P(PauseFlush, TheSaveFileHoldsWhatWasWrittenOnceTheGameWentToTheBackground) {
    const PauseCase& c = GetParam();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path folder =
        fs::temp_directory_path() / ("pause_flush_" + std::to_string(::getpid()) + "_" + c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);

    engine::RunOptions options;
    options.headless = true;
    options.frames = 12;
    options.data_dir = folder.string();
    options.log_level = engine::LogLevel::Error;
    engine::Application app(options);
    int frame = 0;
    int seen = -2;
    const int code = app.Run([&](engine::AppContext& context) {
        // Written in play and not yet saved by anything else.
        context.store.SetInt(kKey, 7);
        context.engine.AddHook(engine::FramePhase::EndOfFrame, [&] {
            ++frame;
            if (frame == 5 && c.background != 0) {
                SDL_Event away{};
                away.type = c.background;
                SDL_PushEvent(&away);
                SDL_Event back{};
                back.type = c.foreground;
                SDL_PushEvent(&back);
            }
            if (frame == 8) {
                engine::KeyValueStore reader;
                if (reader.Open((folder / engine::kSaveStoreFileName).string()))
                    seen = reader.GetInt(kKey, -1);
            }
        });
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frame, 12) << "the game came back from the background and ran on";
    EXPECT_EQ(seen, c.expected);

    engine::KeyValueStore after;
    ASSERT_TRUE(after.Open((folder / engine::kSaveStoreFileName).string()));
    EXPECT_EQ(after.GetInt(kKey, -1), 7) << "saved at quit in every case";
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Runner, PauseFlush,
    testing::Values(PauseCase{"ToTheBackground", SDL_APP_WILLENTERBACKGROUND,
                              SDL_APP_DIDENTERFOREGROUND, 7},
                    // Without a pause nothing has saved it yet: the key is not in the file.
                    PauseCase{"NoPause", 0, 0, -1}),
    testing_support::CaseName());

}  // namespace
