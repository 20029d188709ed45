// Reading input scripts and save presets: a mistake names its step or key and nothing of a
// refused preset reaches the store.
#include <gtest/gtest.h>

#include <string>

#include "game/tools/input_script.h"
#include "game/tools/save_preset.h"
#include "platform/store/key_value_store.h"

namespace {

// Feeds JSON text straight to the script parser and the preset loader, with no game running. Both
// are checked through tables that pair an input with the exact error text, where an empty text
// means accepted. After each table a good input is read back, to show that accepted data arrives
// as given: a step's label for scripts, stored values for presets.
TEST(InputScriptFile, AMistakeNamesItsStep) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;  // empty: accepted
    };
    // Reading stops at the first bad step: in UnknownStep the wait without a path is reported and
    // the jump after it is not. Points are fractions of the screen, so 1.5 is out of range, and
    // that case's sleep without seconds is accepted, which is why the error names step 2. BadInset
    // fails because 0.5 is above the 0.4 limit.
    const Case cases[] = {
        {"Good",
         R"({"steps": [{"do": "wait_state", "state": "MainMenu", "timeout": 3},
                        {"do": "tap", "path": "A/B"}, {"do": "tap", "point": [0.5, 0.9]},
                        {"do": "drag", "from": [0.1, 0.5], "to": [0.9, 0.5]},
                        {"do": "key", "key": "Space"}, {"do": "screenshot", "file": "a.png"},
                        {"do": "sleep", "seconds": 1}, {"do": "wait_visible", "path": "A"},
                        {"do": "wait_hidden", "path": "A"}]})",
         ""},
        {"NotAScript", R"([1, 2])", "expected {\"steps\": [...]}"},
        {"UnknownStep", R"({"steps": [{"do": "wait"}, {"do": "jump"}]})",
         "step 1 (wait): a value is missing or out of range"},
        {"UnknownStepKind", R"({"steps": [{"do": "jump"}]})", "step 1: unknown step \"jump\""},
        {"PointOffTheScreen", R"({"steps": [{"do": "sleep"}, {"do": "tap", "point": [1.5, 0]}]})",
         "step 2 (tap): a value is missing or out of range"},
        {"UnknownState", R"({"steps": [{"do": "wait_state", "state": "Garage"}]})",
         "step 1 (wait_state): a value is missing or out of range"},
        {"EndlessWait", R"({"steps": [{"do": "wait", "path": "A", "timeout": 1e9}]})",
         "step 1 (wait): a value is missing or out of range"},
        {"UnknownKey", R"({"steps": [{"do": "key", "key": "Hyper"}]})",
         "step 1 (key): a value is missing or out of range"},
        {"BadInset", R"({"safeAreaInset": [0, 0.5, 0, 0], "steps": []})",
         "safeAreaInset: expected four fractions from 0 to 0.4 (left, top, right, bottom)"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        // Ties the result to the table: Parse must return true exactly when the expected error is
        // empty.
        EXPECT_EQ(script.Parse(c.json, error), std::string(c.error).empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    InputScript script;
    std::string error;
    // An ASSERT, because indexing Steps() below needs a parsed step.
    ASSERT_TRUE(
        script.Parse(R"({"steps": [{"do": "tap", "name": "start", "path": "A/B"}]})", error));
    // A given name replaces the step's kind in the label: "start" here, where an unnamed tap is
    // reported as "tap".
    EXPECT_EQ(script.Steps()[0].label, "step 1 (start)");
}

// The loader returns its error as text, empty on success, and must leave the store untouched
// whenever that text is not empty.
TEST(SavePreset, WritesKnownKeysAndRefusesAFileWithAnUnknownOne) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;
    };
    // 5000000000 is a valid JSON number but lies above 2147483647, the largest 32-bit int, so it
    // is refused rather than cut down.
    const Case cases[] = {
        {"UnknownKey", R"({"CK": 5, "Coins": 10})", "unknown key \"Coins\""},
        {"BeyondAnInt", R"({"CK": 5000000000})", "\"CK\" is beyond a 32-bit int"},
        {"NotAValue", R"({"CK": [1]})", "\"CK\" must be a number or a text"},
        {"NotAnObject", R"([1])", "expected an object of keys and values"},
    };
    for (const Case& c : cases) {
        // A new store for each case, so a CK found afterwards can only have come from that case's
        // preset.
        engine::KeyValueStore store;
        EXPECT_EQ(ApplySavePreset(c.json, store), c.error) << c.name;
        // Refused in full: the good key before the bad one is not written either.
        EXPECT_FALSE(store.HasKey("CK")) << c.name;
    }
    engine::KeyValueStore store;
    EXPECT_EQ(
        ApplySavePreset(R"({"First_Time_Playing": 0, "CK": 500, "CurrentControl": 1})", store), "");
    // The fallback given to each GetInt differs from the value expected, so a key that was never
    // written cannot pass: a missing First_Time_Playing would read 1, not 0.
    EXPECT_EQ(store.GetInt("First_Time_Playing", 1), 0);
    EXPECT_EQ(store.GetInt("CK", 0), 500);
    EXPECT_EQ(store.GetInt("CurrentControl", 0), 1);
}

}  // namespace
