/*
 * Tests the conversion between JSON and reflected objects without scenes or files. ReadFields
 * takes a JSON object, a type description, a pointer to the target and a context that says where
 * the data came from. It returns whether everything was read and logs an error for each value it
 * refused. WriteValue goes the other way, and the last test joins the two in a round trip.
 */
#include "platform/serialize/value_io.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data_types.h"
#include "platform/core/engine.h"
#include "platform/math/rotation.h"
#include "support/log_capture.h"

namespace data_test {
namespace {

using engine::LogLevel;
using nlohmann::json;

class ValueIo : public ::testing::Test {
protected:
    void SetUp() override { RegisterDataTestTypes(); }
    // The file and component set here become the start of each error, as in "tuning/test:
    // component 'Everything', field '_count': ...".
    bool Read(const json& j, Everything& e) {
        engine::LoadContext context;
        context.file = "tuning/test";
        context.component = "Everything";
        return engine::ReadFields(j, engine::TypeOf<Everything>(), &e, context);
    }
};

TEST_F(ValueIo, ReadsEveryKindOfValue) {
    // Create takes no engine, so one has to exist before an object is made. It is declared first
    // so that it outlives the reference to the component.
    engine::Engine world;
    auto& e = engine::GameObject::Create().AddComponent<Everything>();
    // Several kinds are written in a short form: a rotation as three angles in degrees, a colour
    // as hex text, and flags as names joined by a bar.
    const json j = json::parse(R"({
        "_flag": true, "_count": -7, "_small": 200, "_speed": 2.5, "_precise": 0.1,
        "_label": "Désert", "_theme": "Desert", "_placement": "Left|Right",
        "_offset": [1, 2, 3], "_turn": [0, 90, 0], "_tint": "#FF8000",
        "_curve": {"keys": [[0, 0, 0, 2], [1, 2, 2, 0]]}, "_numbers": [3, 1, 4],
        "_gears": [{"ratio": 3.5}, {"ratio": 2, "topSpeed": 40}]
    })");
    ASSERT_TRUE(Read(j, e));
    EXPECT_TRUE(e._flag);
    EXPECT_EQ(e._count, -7);
    EXPECT_EQ(e._small, 200);
    EXPECT_FLOAT_EQ(e._speed, 2.5f);
    EXPECT_DOUBLE_EQ(e._precise, 0.1);
    EXPECT_EQ(e._label, "Désert");
    EXPECT_EQ(e._theme, Theme::Desert);
    // Left is 1 and Right is 4, and the combined 5 has no name, so it is compared as a number.
    EXPECT_EQ(static_cast<int>(e._placement), 5);
    EXPECT_EQ(e._offset, engine::Vec3(1, 2, 3));
    // Comparing a turned vector avoids depending on the sign of the quaternion, as a quaternion
    // and its negative describe the same rotation.
    const engine::Vec3 forward = e._turn * engine::Vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_FLOAT_EQ(e._tint.r, 1);
    // Hex 80 is 128, and channels are scaled by 255, which gives about 0.502 and not exactly one
    // half.
    EXPECT_NEAR(e._tint.g, 128.0 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(e._curve.Evaluate(1), 2);
    EXPECT_EQ(e._numbers, (std::vector<int>{3, 1, 4}));
    ASSERT_EQ(e._gears.size(), 2u);
    EXPECT_FLOAT_EQ(e._gears[0].ratio, 3.5f);
    EXPECT_EQ(e._gears[0].top_speed, 10);  // unnamed fields keep their defaults
    EXPECT_EQ(e._gears[1].top_speed, 40);
}

TEST_F(ValueIo, BadValuesNameTheirPlaceAndKeepTheDefault) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // The conversions are strict: 1.5 is not rounded to a whole number, 1 does not pass for true,
    // and 300 is refused because _small ends at 255. A bad value inside a list is named by its
    // position, as in '_gears.0.ratio'.
    const Case cases[] = {
        {R"({"_count": "three"})",
         "tuning/test: component 'Everything', field '_count': expected a whole number, got "
         "\"three\""},
        {R"({"_count": 1.5})",
         "tuning/test: component 'Everything', field '_count': expected a whole number, got 1.5"},
        {R"({"_small": 300})",
         "tuning/test: component 'Everything', field '_small': 300 is out of range"},
        {R"({"_theme": "Jungle"})",
         "tuning/test: component 'Everything', field '_theme': 'Jungle' is not a value of Theme"},
        {R"({"_offset": [1, 2]})",
         "tuning/test: component 'Everything', field '_offset': expected a list of 3 numbers, got "
         "[1,2]"},
        {R"({"_tint": "orange"})",
         "tuning/test: component 'Everything', field '_tint': 'orange' is not a colour like "
         "#RRGGBB"},
        {R"({"_gears": [{"ratio": "fast"}]})",
         "tuning/test: component 'Everything', field '_gears.0.ratio': expected a number, got "
         "\"fast\""},
        {R"({"_wheels": 4})",
         "tuning/test: component 'Everything', field '_wheels': no such field in Everything"},
        {R"({"_flag": 1})",
         "tuning/test: component 'Everything', field '_flag': expected true or false, got 1"},
    };
    for (const auto& c : cases) {
        // A new engine and component for each case, so no value read earlier can hide a default
        // that was lost.
        engine::Engine world;
        auto& e = engine::GameObject::Create().AddComponent<Everything>();
        // Taken before the read, so the checks below compare with the real starting values instead
        // of repeating them.
        const Everything before = e;
        testing_support::LogCapture log;
        EXPECT_FALSE(Read(json::parse(c.fields), e)) << c.fields;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message))
            << c.fields << " logged " << (log.Entries().empty() ? "" : log.Entries()[0].message);
        EXPECT_EQ(e._count, before._count);
        EXPECT_EQ(e._theme, before._theme);
        EXPECT_EQ(e._offset, before._offset);
    }
}

TEST_F(ValueIo, OneBadFieldDoesNotStopTheOthers) {
    engine::Engine world;
    auto& e = engine::GameObject::Create().AddComponent<Everything>();
    testing_support::LogCapture log;
    EXPECT_FALSE(Read(json::parse(R"({"_count": "x", "_speed": 4, "_numbers": [1, "a", 3]})"), e));
    EXPECT_FLOAT_EQ(e._speed, 4);
    // The bad element keeps its place with the default 0, so the 3 after it does not move up to
    // position 1.
    EXPECT_EQ(e._numbers, (std::vector<int>{1, 0, 3}));
    // One error for "x" and one for "a". The good values beside them add none.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 2);
}

TEST_F(ValueIo, WritablePropertiesAreSetThroughTheirSetter) {
    engine::Engine world;
    auto& rig = engine::GameObject::Create().AddComponent<CameraRig>();
    engine::LoadContext context;
    // No component is set this time, so the message goes straight from the file to the field:
    // "scenes/x: field 'stopCount'".
    context.file = "scenes/x";
    testing_support::LogCapture log;
    EXPECT_TRUE(engine::ReadFields(json::parse(R"({"stops": [{"ratio": 2}, {"ratio": 3}]})"),
                                   engine::TypeOf<CameraRig>(), &rig, context));
    ASSERT_EQ(rig.Stops().size(), 2u);
    EXPECT_FLOAT_EQ(rig.Stops()[1].ratio, 3);
    // The list was read in full and handed over in a single call, not once per stop.
    EXPECT_EQ(rig.stop_changes, 1);
    // A bad value never reaches the setter; a read-only property cannot be written.
    EXPECT_FALSE(engine::ReadFields(json::parse(R"({"stops": 4, "stopCount": 1})"),
                                    engine::TypeOf<CameraRig>(), &rig, context));
    // Still 1 from the first read: neither the 4 given for the list nor the read-only count led to
    // a call.
    EXPECT_EQ(rig.stop_changes, 1);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "scenes/x: field 'stopCount': no such field in CameraRig"));
}

TEST_F(ValueIo, WrittenValuesReadBackTheSame) {
    engine::Engine world;
    auto& a = engine::GameObject::Create().AddComponent<Everything>();
    a._flag = true;
    a._count = 42;
    // Neither 0.1 nor 1/3 is exact in binary, so these two show whether enough digits are written
    // to give back the same bits.
    a._speed = 0.1f;
    a._precise = 1.0 / 3.0;
    // A line break and quotes have to be escaped in JSON, so this fails if the text is not written
    // and read with the same rules.
    a._label = "line\n\"quoted\"";
    a._theme = Theme::Desert;
    a._placement = Placement::Center;
    a._offset = {0.5f, -1, 1e-7f};
    a._turn = engine::Euler(10, 20, 30);
    a._tint = {0.25f, 0.5f, 0.75f, 0.5f};
    a._curve = engine::AnimationCurve::EaseInOut(0, 1, 2, 3);
    a._numbers = {9, 8};
    a._gears = {Gear{2, 30}};
    json written;
    ASSERT_TRUE(engine::WriteValue(engine::TypeOf<Everything>(), &a, written));
    // Handles and assets are written as null and read back empty.
    auto& b = engine::GameObject::Create().AddComponent<Everything>();
    // Goes through dump and parse so that the text form is tested too, not just the JSON value in
    // memory.
    ASSERT_TRUE(Read(json::parse(written.dump()), b));
    EXPECT_EQ(b._count, 42);
    EXPECT_EQ(b._speed, a._speed);
    EXPECT_EQ(b._precise, a._precise);
    EXPECT_EQ(b._label, a._label);
    EXPECT_EQ(b._theme, a._theme);
    EXPECT_EQ(b._placement, a._placement);
    EXPECT_EQ(b._offset, a._offset);
    // A dot product of 1 means the same rotation. A small difference is allowed here, while the
    // numbers above must match exactly.
    EXPECT_NEAR(glm::dot(b._turn, a._turn), 1, 1e-5);
    EXPECT_EQ(b._tint.a, a._tint.a);
    EXPECT_EQ(b._curve.Keys(), a._curve.Keys());
    EXPECT_EQ(b._numbers, a._numbers);
    EXPECT_EQ(b._gears[0].top_speed, 30);
}

}  // namespace
}  // namespace data_test
