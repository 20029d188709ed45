// Data files that once aborted the game, overflowed its stack or let it allocate without bound:
// each must end in a clear error and leave the rest of the game working.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data_fixture.h"
#include "platform/serialize/field_limits.h"
#include "platform/serialize/object_file.h"
#include "support/log_capture.h"

namespace data_test {
namespace {

using engine::GameObject;
using engine::LogLevel;
using testing::HasSubstr;

// A count of zero or less gives an empty string, which is what lets NestedChildren(1) come out as
// a lone Leaf.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Children `depth` levels deep under one root; the innermost is called "Leaf".
std::string NestedChildren(int depth) {
    // The root counts as the first level. NestedChildren(3) opens two objects called "N", puts
    // Leaf in the inner one and closes both, so Leaf sits at N/N/Leaf.
    return R"({"objects": [)" + Repeat(R"({"name": "N", "children": [)", depth - 1) +
           R"({"name": "Leaf"})" + Repeat("]}", depth - 1) + "]}";
}

class DataFileFaults : public DataFixture {
protected:
    // Keeps the messages of error level in the order they were logged. The tests compare this list
    // whole or check its size, so an extra error fails them while a warning does not.
    std::vector<std::string> Errors(const testing_support::LogCapture& log) {
        std::vector<std::string> errors;
        for (const auto& e : log.Entries()) {
            if (e.level == LogLevel::Error)
                errors.push_back(e.message);
        }
        return errors;
    }
    // Loads scenes/<name> the way the game does, over frames.
    void LoadScene(const std::string& name) {
        // Registration comes first because the engine is asked for the scene by name alone.
        assets->RegisterScene(engine, name);
        auto op = engine.LoadSceneAsync(name);
        // Loading advances as frames run. The cap of 60 turns a load that never ends into a failed
        // test instead of a hang.
        for (int i = 0; i < 60 && !op->IsDone(); ++i)
            Frames(1);
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_TRUE(op->IsDone());
    }
};

// Each file must fail to load with exactly one error that gives the file and the path to the bad
// value, with list positions counted from zero.
TEST_F(DataFileFaults, UnreadableTuningIsOneErrorNamingFileAndPlace) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // the end of the one error logged
    };
    // The largest double is about 1.8e308, so 1e400 and -21e308 (that is, -2.1e309) both lie
    // beyond it. The third file nests 10000 lists against a limit of 100 levels, and its message
    // cuts the long path off with dots instead of spelling it out.
    const Case cases[] = {
        {"tuning/huge", R"({"type": "CarTuning", "fields": {"maxSpeed": 1e400}})",
         "tuning/huge.json: not valid JSON at 'fields.maxSpeed': the number 1e400 is beyond the "
         "range of a double"},
        {"tuning/huge_element",
         R"({"type": "CarTuning", "fields": {"gears": [{"ratio": 1}, {"ratio": -21e308}]}})",
         "tuning/huge_element.json: not valid JSON at 'fields.gears.1.ratio': the number -21e308 "
         "is beyond the range of a double"},
        {"tuning/deep",
         R"({"type": "CarTuning", "fields": {"gears": )" + Repeat("[", 10000) + Repeat("]", 10000) +
             "}}",
         "tuning/deep.json: not valid JSON at "
         "'fields.gears.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0.0...': lists and "
         "objects are nested deeper than 100 levels"},
    };
    // The three files go through one database, so a failure that damaged it would show in the
    // later cases or in the good file after the loop.
    for (const Case& c : cases) {
        Write(c.name, c.text);
        testing_support::LogCapture log;
        EXPECT_FALSE(assets->Load<CarTuning>(c.name)) << c.name;
        const auto errors = Errors(log);
        // Stops here unless there is exactly one error, as the next line indexes the list.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // Compares the end of the message, so whatever stands before the file's name is free to
        // differ.
        EXPECT_THAT(errors[0], testing::EndsWith(c.message));
    }
    // The same database still loads good files.
    Write("tuning/fine", R"({"type": "CarTuning", "fields": {"maxSpeed": 1e30}})");
    // A capture of its own, opened after the loop's captures are gone, so the good file is judged
    // by its own errors. Its 1e30 is large but still fits the float it is read into.
    testing_support::LogCapture log;
    EXPECT_TRUE(assets->Load<CarTuning>("tuning/fine"));
    EXPECT_TRUE(Errors(log).empty());
}

// These numbers are valid JSON but do not fit the field they are given to. The field must keep its
// default and the rest of the component must still be filled in.
TEST_F(DataFileFaults, OutOfRangeNumbersAreRefusedPerFieldAndTheRestLoads) {
    struct Case {
        const char* value;  // given to field _count, _theme or _offset of Everything
        const char* field;
        const char* message;
    };
    // 18446744073709551615 is the largest unsigned 64-bit number. -9223372036854775809 is one
    // below the smallest signed one, so it is held as a double and quoted back in that form.
    // 4294967296 is 2 to the power 32 and would turn into 0 if it were simply cut to 32 bits.
    // 1e300 fits a double but not a float, which is why the vector is refused.
    const Case cases[] = {
        {"18446744073709551615", "_count", "18446744073709551615 is out of range"},
        {"-9223372036854775809", "_count", "-9.223372036854776e+18 is out of range"},
        {"1e300", "_count", "1e+300 is out of range"},
        {"4294967296", "_count", "4294967296 is out of range"},
        {"18446744073709551615", "_theme", "18446744073709551615 is not a value of Theme"},
        {"1e300", "_theme", "1e+300 is not a value of Theme"},
        {"[1, 1e300, 3]", "_offset", "[1,1e+300,3] holds a number out of range of a float"},
    };
    // A file of its own per case: the database keeps what it has read.
    int file_number = 0;
    for (const Case& c : cases) {
        const std::string scene = "Numbers" + std::to_string(file_number++);
        // Builds, for the first case, "fields": {"_count": 18446744073709551615, "_label":
        // "kept"}. The good label beside the bad value shows whether the other fields are still
        // read.
        Write("scenes/" + scene, std::string(R"({"objects": [{"name": "A", "components": [
            {"type": "Everything", "fields": {")") +
                                     c.field + "\": " + c.value + R"(, "_label": "kept"}}]}]})");
        testing_support::LogCapture log;
        LoadScene(scene);
        // The list must match whole, so a second error for the same value would fail the case.
        EXPECT_THAT(Errors(log), testing::ElementsAre("scenes/" + scene +
                                                      ": object 'A', component 'Everything', "
                                                      "field '" +
                                                      std::string(c.field) + "': " + c.message))
            << c.value;
        GameObject* a = engine.FindGameObject("A");
        ASSERT_NE(a, nullptr);
        const Everything* e = a->GetComponent<Everything>();
        // These are the defaults from the declaration of Everything. They are checked for every
        // case, so a bad value must not spill into a neighbouring field either.
        EXPECT_EQ(e->_count, 0);
        EXPECT_EQ(e->_theme, Theme::Rock);
        EXPECT_EQ(e->_offset, engine::Vec3(0));
        EXPECT_EQ(e->_label, "kept");
        // Each case calls its object "A", so the old scene has to be gone before the next lookup
        // by that name. The frames give the unloading time to finish.
        engine.UnloadSceneAsync(scene);
        Frames(2);
    }
}

// Checks both sides of the limit: 40 levels are cut with one error, and exactly the limit loads
// without any.
TEST_F(DataFileFaults, DeepChildrenStopAtTheDepthLimitWithOneError) {
    Write("scenes/Deep", NestedChildren(40));
    testing_support::LogCapture log;
    LoadScene("Deep");
    // The path names the deepest object that is kept. With a limit of 32 it is "N" followed by 31
    // times "/N", one name per level.
    const std::string path = "N" + Repeat("/N", engine::ObjectFileBuilder::kMaxObjectDepth - 1);
    EXPECT_THAT(Errors(log), testing::ElementsAre("scenes/Deep: object '" + path +
                                                  "': children are nested deeper than 32 "
                                                  "levels; the deeper ones are left out"));
    // Leaf is the innermost of the 40 levels, so it falls in the part that is left out.
    EXPECT_EQ(engine.FindGameObject("Leaf"), nullptr);
    // Exactly the limit still loads whole.
    Write("scenes/Limit", NestedChildren(engine::ObjectFileBuilder::kMaxObjectDepth));
    // Drops the error of the first scene. That scene stays loaded, but it has no Leaf, so the one
    // found below must come from "Limit".
    log.Clear();
    LoadScene("Limit");
    EXPECT_TRUE(Errors(log).empty());
    EXPECT_NE(engine.FindGameObject("Leaf"), nullptr);
}

TEST_F(DataFileFaults, ABadValueIsQuotedShortHoweverLargeOrDeep) {
    // 90 lists inside the scene's own three levels make 93, which is under the parser's limit of
    // 100. The file therefore parses, and the error comes from reading the tag.
    const std::string deep = Repeat("[", 90) + "1" + Repeat("]", 90);
    // One flat list of 100001 numbers, about a million characters long, which tests length without
    // depth.
    const std::string wide = "[" + Repeat("123456789,", 100000) + "0]";
    int file_number = 0;
    for (const std::string& value : {deep, wide}) {
        const std::string scene = "Bad" + std::to_string(file_number++);
        Write("scenes/" + scene, R"({"objects": [{"name": "A", "tag": )" + value + "}]}");
        testing_support::LogCapture log;
        LoadScene(scene);
        const auto errors = Errors(log);
        ASSERT_EQ(errors.size(), 1u);
        const std::string start =
            "scenes/" + scene + ": object 'A', field 'tag': expected text, got ";
        ASSERT_THAT(errors[0], testing::StartsWith(start));
        const std::string quoted = errors[0].substr(start.size());
        // The 60 characters include the three dots, which leaves 57 for the quoted value.
        EXPECT_EQ(quoted.size(), 60u);
        // The quote has to start as the value does: "[[[[[" for the deep one and "[1234" for the
        // wide one.
        EXPECT_EQ(quoted.substr(0, 5), value.substr(0, 5));
        EXPECT_THAT(quoted, testing::EndsWith("..."));
        engine.UnloadSceneAsync(scene);
        Frames(2);
    }
}

TEST_F(DataFileFaults, ATemplateThatUsesItselfGetsAnEmptyReference) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> files;  // name, the template it uses
        const char* message;
    };
    // The first case is a template that names itself. The second is a ring of three, where the
    // message spells out the chain from the template asked for back round to it.
    const Case cases[] = {
        {{{"templates/self", "templates/self"}},
         "templates/self: the template uses itself (templates/self -> templates/self); the "
         "reference is left empty"},
        {{{"templates/a", "templates/b"},
          {"templates/b", "templates/c"},
          {"templates/c", "templates/a"}},
         "templates/a: the template uses itself (templates/a -> templates/b -> templates/c -> "
         "templates/a); the reference is left empty"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, uses] : c.files) {
            // Each template has one component with a good _count and a _target naming the next
            // template, so loading the first one pulls in the others.
            Write(name, std::string(R"({"object": {"name": "T", "components": [{"type":
                "Everything", "fields": {"_count": 3, "_target": {"template": ")") +
                            uses + R"("}}}]}})");
        }
        testing_support::LogCapture log;
        GameObject* root = assets->LoadTemplate(c.files.front().first);
        // The loop is reported, yet the load still gives a usable object rather than null.
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
        // The template itself loads; only the looping reference stays empty.
        EXPECT_EQ(root->GetComponent<Everything>()->_count, 3);
    }
}

TEST_F(DataFileFaults, CountsAboveTheirLimitAreRefusedWithTheLimit) {
    // Limits are set per type and per name as written in data files, hence "topSpeed" and not
    // top_speed. For a number the pair bounds its value, and for a list it bounds the length.
    engine::SetFieldLimit(engine::TypeOf<Gear>(), "topSpeed", {0, 500});
    engine::SetFieldLimit(engine::TypeOf<CarTuning>(), "gears", {0, 3});
    struct Case {
        const char* fields;
        const char* message;
    };
    // The cases are one number far above the range, one just below it, and a list of four where
    // three are allowed. The limits were set on Gear and CarTuning and must also hold for the
    // derived RaceTuning.
    const Case cases[] = {
        {R"({"gears": [{"topSpeed": 2000000000}]})",
         "tuning/limits: field 'gears.0.topSpeed': 2000000000 is outside the allowed 0 to 500"},
        {R"({"gears": [{"topSpeed": -1}]})",
         "tuning/limits: field 'gears.0.topSpeed': -1 is outside the allowed 0 to 500"},
        {R"({"gears": [{}, {}, {}, {}]})",
         "tuning/limits: field 'gears': a list of 4 is longer than the 3 allowed"},
    };
    for (const Case& c : cases) {
        // The cases share one file name, and a database keeps what it has read, so each case needs
        // a new one to see its own text.
        engine::AssetDatabase fresh(assets->Root());
        // Position 1 is just after the opening brace, which gives {"laps": 9, "gears": ...}. The
        // good laps value shows that the rest of the file is still used.
        Write("tuning/limits", std::string(R"({"type": "RaceTuning", "fields": )") +
                                   std::string(c.fields).insert(1, R"("laps": 9, )") + "}");
        testing_support::LogCapture log;
        auto tuning = fresh.Load<RaceTuning>("tuning/limits");
        ASSERT_TRUE(tuning) << c.fields;
        EXPECT_THAT(Errors(log), testing::ElementsAre(c.message));
        EXPECT_EQ(tuning->laps, 9);
        // A gear that remains must have its default speed of 10. The loop also passes when the
        // list was left empty.
        for (const Gear& g : tuning->gears)
            EXPECT_EQ(g.top_speed, 10);
    }
    // At the limit is fine.
    engine::AssetDatabase fresh(assets->Root());
    // 500 is the upper bound itself, which shows that the range includes its end.
    Write("tuning/limits", R"({"type": "CarTuning", "fields": {"gears": [{"topSpeed": 500}]}})");
    testing_support::LogCapture log;
    ASSERT_TRUE(fresh.Load<CarTuning>("tuning/limits"));
    EXPECT_TRUE(Errors(log).empty());
}

// A number too large for a double spoils the whole file, not just one field. The load still
// reaches its end, then logs the cause and its consequence in that order and asks the engine to
// quit.
TEST_F(DataFileFaults, ASceneWhoseFileCannotBeReadEndsTheGame) {
    Write("scenes/Main", R"({"objects": [{"name": "A", "position": [1, 21e308, 3]}]})");
    testing_support::LogCapture log;
    LoadScene("Main");
    EXPECT_THAT(Errors(log), testing::ElementsAre(
                                 HasSubstr("Main.json: not valid JSON at 'objects.0.position.1': "
                                           "the number 21e308 is beyond the range of a double"),
                                 "scenes/Main: the scene cannot start, so the game ends"));
    EXPECT_TRUE(engine.QuitRequested());
}

}  // namespace
}  // namespace data_test
