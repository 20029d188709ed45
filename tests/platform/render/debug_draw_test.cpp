// The developer overlay's queue of lines and texts, and the frame capture requests the runner
// answers: what is kept, for how long, and what is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/time.h"
#include "platform/render/debug_draw.h"
#include "platform/render/screen_capture.h"
#include "platform/render/texture.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::DebugDraw;
using engine::ScreenCapture;
using engine::Vec3;

// Drives two pieces of static state, the debug draw queue and the screen capture request, by
// direct calls and reads back their counts. Queue tests add items and then call EndFrame with a
// chosen time, which ages lines and drops texts and images without waiting for real time to pass.
// Capture tests play the runner's part themselves by calling Complete after Request. Because the
// state outlives a test, both fixtures empty it before and after.
class DebugDrawQueue : public testing_support::EngineFixture {
protected:
    void SetUp() override { DebugDraw::Clear(); }
    void TearDown() override {
        DebugDraw::Clear();
        EngineFixture::TearDown();
    }
};

TEST_F(DebugDrawQueue, LinesLastTheirSecondsOfGameTimeAndTextsOneFrame) {
    Frames(1);
    const double now = engine::Time::GameTime();
    // This line ends at now + 5: it must survive EndFrame at now + 4.9 and be gone at exactly now
    // + 5.0.
    DebugDraw::Line(Vec3(0), Vec3(0, 10, 0), Color::Red, 5.0f);
    DebugDraw::Line(Vec3(0), Vec3(1, 0, 0), Color::Green);
    DebugDraw::ScreenText(10, 50, "Drift Value: 0.5", Color::Yellow, 25);
    ASSERT_EQ(DebugDraw::LineCount(), 2);
    ASSERT_EQ(DebugDraw::TextCount(), 1);
    EXPECT_STREQ(DebugDraw::TextAt(0).text.data(), "Drift Value: 0.5");

    // No game time has passed since the lines were queued, yet the line without a duration must
    // still go.
    DebugDraw::EndFrame(now);
    EXPECT_EQ(DebugDraw::TextCount(), 0);
    ASSERT_EQ(DebugDraw::LineCount(), 1);  // the one-frame line went
    EXPECT_EQ(DebugDraw::LineAt(0).b, Vec3(0, 10, 0));
    DebugDraw::EndFrame(now + 4.9);
    EXPECT_EQ(DebugDraw::LineCount(), 1);
    DebugDraw::EndFrame(now + 5.0);
    EXPECT_EQ(DebugDraw::LineCount(), 0);
}

TEST_F(DebugDrawQueue, FullQueuesDropAndCountInsteadOfGrowing) {
    // The drop count is a running total, so the test compares differences: 3 lines and 2 texts too
    // many make 5.
    const auto dropped = DebugDraw::Dropped();
    for (int i = 0; i < DebugDraw::kMaxLines + 3; ++i)
        DebugDraw::Line(Vec3(0), Vec3(static_cast<float>(i)), Color::Red);
    for (int i = 0; i < DebugDraw::kMaxTexts + 2; ++i)
        DebugDraw::ScreenText(0, 0, "x", Color::Red, 10);
    EXPECT_EQ(DebugDraw::LineCount(), DebugDraw::kMaxLines);
    EXPECT_EQ(DebugDraw::TextCount(), DebugDraw::kMaxTexts);
    EXPECT_EQ(DebugDraw::Dropped() - dropped, 5u);
}

TEST_F(DebugDrawQueue, NonFiniteLinesAreRefusedAndLongTextsCut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad coordinate in either end point is enough to refuse the whole line.
    DebugDraw::Line(Vec3(nan, 0, 0), Vec3(0), Color::Red);
    DebugDraw::Line(Vec3(0), Vec3(0, inf, 0), Color::Red);
    EXPECT_EQ(DebugDraw::LineCount(), 0);
    // A non-finite time shows the line for this frame only.
    DebugDraw::Line(Vec3(0), Vec3(1), Color::Red, nan);
    // Comparisons with NaN are false, so an expiry time computed from it could otherwise never be
    // reached.
    DebugDraw::EndFrame(engine::Time::GameTime());
    EXPECT_EQ(DebugDraw::LineCount(), 0);

    const std::string long_text(300, 'a');
    DebugDraw::ScreenText(0, 0, long_text, Color::Red, 10);
    // Building a string from the raw pointer stops at the terminator, so this also checks that the
    // cut text is terminated right after kMaxBytes characters.
    EXPECT_EQ(std::string(DebugDraw::TextAt(0).text.data()).size(), engine::DebugText::kMaxBytes);
}

TEST_F(DebugDrawQueue, ImagesHoldTheirTextureForTheFrameOnly) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    DebugDraw::Image(0, 0, 8, 8, texture);
    DebugDraw::Image(0, 0, 0, 8, texture);  // no area
    DebugDraw::Image(0, 0, 8, 8, nullptr);
    ASSERT_EQ(DebugDraw::ImageCount(), 1);
    EXPECT_FALSE(DebugDraw::Empty());
    // One reference is the test's and one the queue's; a refused image that kept its texture would
    // make it 3.
    EXPECT_EQ(texture.use_count(), 2);
    DebugDraw::EndFrame(engine::Time::GameTime());
    EXPECT_EQ(DebugDraw::ImageCount(), 0);
    EXPECT_EQ(texture.use_count(), 1);  // the queue let go of it
    EXPECT_TRUE(DebugDraw::Empty());
}

class Capture : public ::testing::Test {
protected:
    void SetUp() override { ScreenCapture::Reset(); }
    void TearDown() override { ScreenCapture::Reset(); }
};

TEST_F(Capture, ARequestIsAnsweredOnceAndAFailureIsReportedOnce) {
    EXPECT_FALSE(ScreenCapture::Pending());
    ASSERT_TRUE(ScreenCapture::Request("d/videoCapture/0001 shot.png"));
    ASSERT_TRUE(ScreenCapture::Request("d/videoCapture/0002 shot.png"));  // replaces the first
    EXPECT_TRUE(ScreenCapture::Pending());
    EXPECT_EQ(ScreenCapture::PendingPath(), "d/videoCapture/0002 shot.png");
    // Two requests were made but the second took the first one's place, so a single completion
    // clears the pending state and counts one save.
    ScreenCapture::Complete(true);
    EXPECT_FALSE(ScreenCapture::Pending());
    EXPECT_EQ(ScreenCapture::SavedCount(), 1u);
    EXPECT_FALSE(ScreenCapture::TakeFailure());

    ScreenCapture::Complete(false);  // nothing pending: not a failure
    EXPECT_FALSE(ScreenCapture::TakeFailure());
    ASSERT_TRUE(ScreenCapture::Request("nowhere/0003 shot.png"));
    ScreenCapture::Complete(false);
    // Taking the failure also clears it, so the second call returns false while FailedCount keeps
    // its total.
    EXPECT_TRUE(ScreenCapture::TakeFailure());
    EXPECT_FALSE(ScreenCapture::TakeFailure());
    EXPECT_EQ(ScreenCapture::FailedCount(), 1u);
}

TEST_F(Capture, EmptyAndOverlongPathsAreRefused) {
    EXPECT_FALSE(ScreenCapture::Request(""));
    // The limit is inclusive: kMaxPath characters are accepted and one more is refused, leaving
    // nothing pending.
    EXPECT_FALSE(ScreenCapture::Request(std::string(ScreenCapture::kMaxPath + 1, 'a')));
    EXPECT_FALSE(ScreenCapture::Pending());
    EXPECT_TRUE(ScreenCapture::Request(std::string(ScreenCapture::kMaxPath, 'a')));
}

}  // namespace
