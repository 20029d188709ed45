/*
 * Loads whole scenes and templates through the asset database and checks the objects that result.
 * A scene is registered by name, requested from the engine and built over several frames, so the
 * tests run a chosen number of frames before they look. Templates are built at once by
 * LoadTemplate. Together the tests cover references between objects, errors that leave the rest
 * intact, files that cannot be used, and the reuse of a file that was already parsed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data_fixture.h"
#include "platform/core/layers.h"
#include "support/log_capture.h"

namespace data_test {
namespace {

using engine::GameObject;
using engine::LogLevel;

class SceneFiles : public DataFixture {};

// Three root objects. A "ref" is a path of names that begins at a root, as in Car/Body/Wheel. The
// target may be a deeper child, or inactive as Wheel is.
constexpr const char* kLevel = R"({
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 3, -6],
     "components": [{"type": "CameraRig", "fields": {"_height": 3}}]},
    {"name": "Car", "layer": "road", "rotation": [0, 90, 0],
     "components": [{"type": "Everything", "fields": {
        "_count": 5, "_target": {"ref": "Car/Body/Wheel"}, "_rig": {"ref": "Camera"},
        "_tuning": "tuning/fast"}}],
     "children": [{"name": "Body", "position": [0, 1, 0],
                   "children": [{"name": "Wheel", "active": false}]}]},
    {"name": "Spare", "components": [{"type": "Everything", "enabled": false}]}
  ]
})";

constexpr const char* kFast = R"({"type": "RaceTuning", "fields": {"maxSpeed": 40, "laps": 5}})";

TEST_F(SceneFiles, LoadOverFramesWithReferencesResolvedBeforeAwake) {
    // The scene gives its layer by name, so "road" must be known before the file is loaded.
    engine::Layers::Define(8, "road");
    Write("scenes/Level", kLevel);
    Write("tuning/fast", kFast);
    assets->RegisterScene(engine, "Level");
    testing_support::LogCapture log;
    auto op = engine.LoadSceneAsync("Level");
    // Three frames cover the parse, Camera and Car. Spare is still to come, so the load is not
    // done until the fourth.
    Frames(3);  // parse, then one root object per frame
    EXPECT_FALSE(op->IsDone());
    Frames(1);
    ASSERT_TRUE(op->IsDone());
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);

    GameObject* car = engine.FindGameObject("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->layer(), 8);
    // A turn of 90 degrees about the y axis takes forward from +z to +x.
    EXPECT_NEAR(car->transform().Forward().x, 1, 1e-5);
    auto* everything = car->GetComponent<Everything>();
    ASSERT_NE(everything, nullptr);
    // Awake copied 5 and not the default 0, so the fields were filled in before it ran.
    EXPECT_EQ(everything->awake_count, 5);
    GameObject* wheel = everything->_target.Get();
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->name(), "Wheel");
    EXPECT_FALSE(wheel->activeSelf());
    EXPECT_EQ(everything->_rig.Get(), engine.FindObjectOfType<CameraRig>());
    EXPECT_FLOAT_EQ(everything->_rig->_height, 3);
    // The file holds a RaceTuning while the field refers to a CarTuning, so a derived type is
    // accepted here.
    ASSERT_TRUE(everything->_tuning);
    EXPECT_FLOAT_EQ(everything->_tuning->maxSpeed, 40);
    EXPECT_EQ(engine.FindGameObject("Camera")->tag(), "MainCamera");
    // Body is one unit up in the car's space.
    EXPECT_NEAR(car->transform().Find("Body")->Position().y, 1, 1e-5);
    // Two are expected, Car's and Spare's. The check on the second relies on them being found in
    // the order of the file.
    std::vector<Everything*> all;
    engine.FindObjectsOfType(all, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(all[1]->enabled());
}

TEST_F(SceneFiles, MistakesAreReportedAndTheRestLoads) {
    // Object A mixes an unknown key, an unknown layer, an unknown component type, a component
    // without a type and a reference to nobody. B has text where a position belongs.
    Write("scenes/Broken", R"({
      "objects": [
        {"name": "A", "colour": "red", "layer": "nowhere",
         "components": [{"type": "Missing"}, {"fields": {}},
                        {"type": "Everything", "fields": {"_rig": {"ref": "Nobody"}, "_count": 2}}]},
        {"name": "B", "position": "up"}
      ]
    })");
    assets->RegisterScene(engine, "Broken");
    testing_support::LogCapture log;
    engine.LoadSceneAsync("Broken");
    // One frame for the parse and one for each of the two roots, with one to spare.
    Frames(4);
    using testing::Contains;
    std::vector<std::string> errors;
    for (const auto& e : log.Entries()) {
        if (e.level == LogLevel::Error)
            errors.push_back(e.message);
    }
    // The order of the errors is left open, but their number is not: six mistakes, six messages.
    // "component 1" counts from zero and means the second in the list.
    EXPECT_THAT(errors, testing::UnorderedElementsAre(
                            "scenes/Broken: object 'A', field 'colour': unknown key",
                            "scenes/Broken: object 'A', field 'layer': no layer \"nowhere\"",
                            "scenes/Broken: object 'A': unknown component type 'Missing'",
                            "scenes/Broken: object 'A': component 1 needs a \"type\"",
                            "scenes/Broken: object 'A', component 'Everything', field '_rig': no "
                            "CameraRig at {\"ref\":\"Nobody\"}",
                            "scenes/Broken: object 'B', field 'position': expected a list of 3 "
                            "numbers, got \"up\""));
    GameObject* a = engine.FindGameObject("A");
    ASSERT_NE(a, nullptr);
    // _count sits beside the reference that failed and is still read.
    EXPECT_EQ(a->GetComponent<Everything>()->_count, 2);
    // B loses its bad position but is still created.
    EXPECT_NE(engine.FindGameObject("B"), nullptr);
}

TEST_F(SceneFiles, MissingOrMalformedFilesGiveAnEmptySceneAndEndTheGame) {
    // The list and the object are never closed, so the text ends in the middle of the JSON.
    Write("scenes/Garbage", "{ \"objects\": [ ");
    assets->RegisterScene(engine, "Garbage");
    assets->RegisterScene(engine, "Absent");
    testing_support::LogCapture log;
    auto garbage = engine.LoadSceneAsync("Garbage");
    auto absent = engine.LoadSceneAsync("Absent");
    Frames(3);
    EXPECT_TRUE(garbage->IsDone());
    EXPECT_TRUE(absent->IsDone());
    // Two errors per scene: first why the file could not be used, then that the game ends because
    // of it.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 4);
    // The lines below index the log directly. Entries holds messages of all levels, so they also
    // require that nothing else is logged among these.
    ASSERT_GE(log.Entries().size(), 4u);
    EXPECT_THAT(log.Entries()[0].message, testing::HasSubstr("Garbage.json: not valid JSON"));
    EXPECT_EQ(log.Entries()[1].message, "scenes/Garbage: the scene cannot start, so the game ends");
    EXPECT_THAT(log.Entries()[2].message, testing::HasSubstr("Cannot open data file"));
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(engine.ExitCode(), 1) << "a game that cannot start is a failed run";
}

TEST_F(SceneFiles, TemplatesLoadOnceAndCopiesPointAtTheirOwnParts) {
    Write("templates/car", R"({"object": {"name": "Car",
        "components": [{"type": "Everything", "fields": {"_target": {"ref": "Car/Body"}}}],
        "children": [{"name": "Body"}]}})");
    GameObject* tpl = assets->LoadTemplate("templates/car");
    ASSERT_NE(tpl, nullptr);
    // The second request returns the same object, not another build of it.
    EXPECT_EQ(assets->LoadTemplate("templates/car"), tpl);
    EXPECT_EQ(engine.FindObjectOfType<Everything>(true), nullptr);  // templates are inert
    GameObject& copy = engine.Instantiate(*tpl);
    // The template's _target points at the template's own Body. In the copy it must point at the
    // copy's Body, or changes made through one copy would reach the template.
    EXPECT_EQ(copy.GetComponent<Everything>()->_target.Get(),
              &copy.transform().GetChild(0)->gameObject());
    // A field may name a template; it refers to the template's root.
    Write("scenes/Spawner", R"({"objects": [{"name": "S", "components": [
        {"type": "Everything", "fields": {"_target": {"template": "templates/car"}}}]}]})");
    assets->RegisterScene(engine, "Spawner");
    engine.LoadSceneAsync("Spawner");
    Frames(3);
    // Unlike a reference inside a copied tree, this one leads to the shared template object
    // itself, not to a copy of it.
    EXPECT_EQ(engine.FindGameObject("S")->GetComponent<Everything>()->_target.Get(), tpl);
}

// A scene loaded again and a template built for another engine come from the parse kept from
// the first read: what they build is what the file built, though the file has since gone bad.
TEST_F(SceneFiles, EachFileIsParsedOnceAndItsKeptParseBuildsTheSame) {
    engine::Layers::Define(8, "road");
    Write("scenes/Level", kLevel);
    Write("tuning/fast", kFast);
    Write("templates/car", R"({"object": {"name": "Car",
        "components": [{"type": "Everything", "fields": {"_target": {"ref": "Car/Body"}}}],
        "children": [{"name": "Body", "position": [0, 2, 0]}]}})");
    assets->RegisterScene(engine, "Level");
    // Sums up what was built in one string, so two loads can be compared in one go. For kLevel it
    // comes to "8 5 Wheel 1 3.000000": layer, count seen by Awake, target's name, whether Car
    // faces +x, and camera height.
    const auto built = [&] {
        GameObject* car = engine.FindGameObject("Car");
        EXPECT_NE(car, nullptr);
        // ASSERT_NE cannot be used in a lambda that returns a value, so a missing car is recorded
        // above and the lambda leaves here before using it.
        if (!car)
            return std::string();
        auto* everything = car->GetComponent<Everything>();
        GameObject* wheel = everything ? everything->_target.Get() : nullptr;
        return std::to_string(car->layer()) + " " + std::to_string(everything->awake_count) + " " +
               (wheel ? wheel->name() : "-") + " " +
               std::to_string(car->transform().Forward().x > 0.99f) + " " +
               std::to_string(engine.FindObjectOfType<CameraRig>()->_height);
    };
    // Single mode replaces what is loaded, so the second load below leaves one Car to find instead
    // of two.
    engine.LoadSceneAsync("Level", engine::LoadSceneMode::Single);
    Frames(5);
    const std::string first = built();
    GameObject* tpl = assets->LoadTemplate("templates/car");
    ASSERT_NE(tpl, nullptr);

    // From here on, reading either file again would fail to parse and log an error, so a clean
    // result proves that the kept parse was used.
    Write("scenes/Level", "not json any more");
    Write("templates/car", "not json any more");
    testing_support::LogCapture log;
    engine.LoadSceneAsync("Level", engine::LoadSceneMode::Single);
    Frames(5);
    EXPECT_EQ(built(), first);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 0);
    {
        // LoadTemplate is not told which engine to build for. While `other` is in scope the
        // template is built for it, which gives a new object instead of `tpl`.
        engine::Engine other;  // templates are built once per engine
        GameObject* again = assets->LoadTemplate("templates/car");
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, tpl);
        ASSERT_EQ(again->transform().ChildCount(), 1);
        GameObject& body = again->transform().GetChild(0)->gameObject();
        EXPECT_EQ(body.name(), "Body");
        EXPECT_NEAR(body.transform().LocalPosition().y, 2, 1e-6);
        // The reference must lead to the Body built just now, not to the one belonging to the
        // first engine's template.
        EXPECT_EQ(again->GetComponent<Everything>()->_target.Get(), &body);
        EXPECT_FALSE(log.Contains(LogLevel::Error, "templates/car"));
    }
}

}  // namespace
}  // namespace data_test
