/*
 * Pins down the exact text that Format produces and how Log hands it to listeners. The format
 * cases compare finished strings. The log tests set up a LogCapture before writing and then ask it
 * for exact pairs of level and message.
 */
#include "platform/core/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "platform/core/log.h"
#include "support/log_capture.h"

namespace {

using engine::Format;

TEST(Format, PlaceholdersAndSpecs) {
    struct Case {
        std::string got;
        std::string want;
    };
    // Besides plain substitution, the table covers arguments used out of order, zero padding that
    // does not count the sign (-5 with D3 gives -005), doubled braces as literals, and
    // placeholders that stay as written because the index has no argument or the braces hold no
    // number.
    const Case cases[] = {
        {Format("Could not find context baseName:{0}", "MainMenu."),
         "Could not find context baseName:MainMenu."},
        {Format("{1} before {0}", 1, "two"), "two before 1"},
        {Format("{0}/{1:D04} shot.png", "caps", 7), "caps/0007 shot.png"},
        {Format("{0:D3}", -5), "-005"},
        {Format("{0:F2}", 3.14159), "3.14"},
        {Format("{0}", 0.5f), "0.5"},
        {Format("{0}", true), "True"},
        {Format("{{literal}} {0}", 1), "{literal} 1"},
        {Format("{3} stays", 1), "{3} stays"},
        {Format("{x} and {", 1), "{x} and {"},
        {Format("{0}", std::numeric_limits<long long>::min()), "-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Format, IgnoresTheLocale) {
    // The returned pointer may be invalidated by the next setlocale call, so the name is copied
    // before the locale changes.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale";
    // German writes 1,5, so a formatter that followed LC_NUMERIC would fail here.
    EXPECT_EQ(Format("{0}", 1.5), "1.5");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Log, ListenersSeeExactMessagesAndCountsGrow) {
    testing_support::LogCapture capture;
    // Other tests may already have logged warnings, so only the difference is compared.
    const auto warnings_before = engine::Log::Count(engine::LogLevel::Warning);
    engine::Log::Warning("Could not find context baseName:{0}", "Items0.");
    engine::Log::Info("plain");
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning, "Could not find context baseName:Items0."));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "plain"));
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), warnings_before + 1);
}

// A listener may log while a formatted line is being handed out: the line the later listeners
// see is still the one being written, not the listener's own.
TEST(Log, AListenerThatLogsDoesNotChangeTheLineBeingWritten) {
    // Added before the capture, so the nested Info call can happen before the capture receives the
    // outer line. The prefix check also ends the recursion, since the inner line does not start
    // with "outer".
    const int logging = engine::Log::AddListener([](engine::LogLevel, std::string_view message) {
        if (message.starts_with("outer"))
            engine::Log::Info("inner line written from a listener, {0}", std::string(80, 'i'));
    });
    testing_support::LogCapture capture;
    const std::string long_name(60, 'o');
    engine::Log::Warning("outer {0} {1}", long_name, 42);
    engine::Log::RemoveListener(logging);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "outer " + long_name + " 42"));
    engine::Log::Error("{0}-{1}-{2}", 'c', true, "text");
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "c-True-text"));
}

TEST(Log, ParsesLevelNames) {
    engine::LogLevel level{};
    EXPECT_TRUE(engine::Log::ParseLevel("warning", level));
    EXPECT_EQ(level, engine::LogLevel::Warning);
    EXPECT_FALSE(engine::Log::ParseLevel("loud", level));
}

}  // namespace
