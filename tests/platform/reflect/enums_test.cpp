/*
 * Exercises reflected enums: conversion between names and numbers, range-checked integer and float
 * writes through untyped pointers, and how an enum behaves when described by a Reflect overload,
 * by RegisterEnum or not at all. A type's description outlives a single test, so the order of
 * first use matters. The enums for the two error cases therefore appear in one test each, while
 * Weather is registered through a helper that several tests can call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/reflect/reflect.h"
#include "support/log_capture.h"

namespace enums_test {

using engine::TypeBuilder;
using engine::TypeKind;
using engine::TypeOf;

// Ice is above 127, so reading the byte as signed would give -56 instead of 200.
enum class Surface : std::uint8_t { Asphalt, Gravel = 5, Ice = 200 };

// Found through the enum's namespace.
void Reflect(TypeBuilder<Surface>& t) {
    t.Name("Surface").Namespace("test.enums");
    t.Value("Asphalt", Surface::Asphalt).Value("Gravel", Surface::Gravel);
    t.Value("Ice", Surface::Ice).Value("Snow", Surface::Ice);  // an alias
}

// The signed counterpart of Surface: Clear is negative, so a round trip has to keep the sign.
enum class Weather : std::int16_t { Clear = -1, Rain = 3, Fog = 4 };

// The static initializer runs the registration once, whichever test calls first. Call this before
// any TypeOf<Weather>(), because registering an enum that has already been used is an error, as
// the test with Late shows.
void RegisterWeather() {
    static const bool done = [] {
        engine::RegisterEnum<Weather>("Weather", "test.enums")
            .Value("Clear", Weather::Clear)
            .Value("Rain", Weather::Rain)
            .Value("Fog", Weather::Fog);
        return true;
    }();
    (void)done;
}

// Deliberately has no Reflect overload, so that its first TypeOf yields a description without
// names.
enum class Late { First, Second };
enum class Repeated { One, Two };
void Reflect(TypeBuilder<Repeated>& t) {
    t.Name("Repeated").Namespace("test.enums");
    // The same name with two different numbers, 0 and 1, so the lookup reveals which entry was
    // kept.
    t.Value("One", Repeated::One).Value("One", Repeated::Two);
}

enum Plain { PlainA = 1, PlainB = 2 };

struct TrackSetup {
    Surface surface = Surface::Asphalt;
    static void Reflect(TypeBuilder<TrackSetup>& t) {
        t.Name("TrackSetup").Namespace("test.enums").Field("surface", &TrackSetup::surface);
    }
};

TEST(reflect_enums, NamesAndValuesConvertBothWays) {
    const auto& info = TypeOf<Surface>();
    ASSERT_EQ(info.Kind(), TypeKind::Enum);
    // Comparing addresses works because a type has a single description object.
    EXPECT_EQ(info.UnderlyingType(), &TypeOf<std::uint8_t>());
    struct Case {
        const char* name;
        std::int64_t value;
    };
    const Case cases[] = {{"Asphalt", 0}, {"Gravel", 5}, {"Ice", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.EnumValueOf(c.name), c.value);
        EXPECT_EQ(info.EnumNameOf(c.value), c.name);
    }
    EXPECT_EQ(info.EnumValueOf("Snow"), 200);
    EXPECT_EQ(info.EnumNameOf(200), "Ice");  // the first name of an aliased value
    // Three distinct numbers but four entries, since the alias Snow is listed as well.
    EXPECT_EQ(info.EnumValues().size(), 4u);

    EXPECT_EQ(engine::EnumFromName<Surface>("Gravel"), Surface::Gravel);
    EXPECT_EQ(engine::EnumToName(Surface::Ice), "Ice");
}

TEST(reflect_enums, UnknownNamesAndValuesFail) {
    const auto& info = TypeOf<Surface>();
    // Name lookup is exact: empty text, different case and a trailing space must all miss.
    for (const char* name : {"Mud", "", "asphalt", "Asphalt "}) {
        EXPECT_FALSE(info.EnumValueOf(name).has_value()) << '"' << name << '"';
        EXPECT_FALSE(engine::EnumFromName<Surface>(name).has_value()) << '"' << name << '"';
    }
    EXPECT_FALSE(info.EnumNameOf(1).has_value());
    EXPECT_FALSE(engine::EnumToName(static_cast<Surface>(7)).has_value());
}

// Follows the path of a loader that knows only strings: find the field, take its type, turn the
// name into a number, then write that number at the field's address. Gravel becomes 5, stored in
// the single byte of surface.
TEST(reflect_enums, LoaderWritesAnEnumFieldFromItsName) {
    TrackSetup setup;
    const auto* field = TypeOf<TrackSetup>().FindField("surface");
    const auto& type = field->Type();
    ASSERT_EQ(type.Kind(), TypeKind::Enum);
    const auto value = type.EnumValueOf("Gravel");
    ASSERT_TRUE(value.has_value());
    ASSERT_TRUE(type.WriteInteger(field->Address(static_cast<void*>(&setup)), *value));
    EXPECT_EQ(setup.surface, Surface::Gravel);

    // Starts at -1, which no Surface value has, so a read that left it untouched would not pass.
    std::int64_t read = -1;
    ASSERT_TRUE(type.ReadInteger(&setup.surface, read));
    EXPECT_EQ(type.EnumNameOf(read), "Gravel");
}

TEST(reflect_enums, IntegerWritesCheckTheUnderlyingRange) {
    Surface surface = Surface::Gravel;
    const auto& info = TypeOf<Surface>();
    // Plain truncation to a byte would turn 256 into 0, which is Asphalt, and -1 into 255. Both
    // must be refused with the old value left in place.
    EXPECT_FALSE(info.WriteInteger(&surface, 256));
    EXPECT_FALSE(info.WriteInteger(&surface, -1));
    EXPECT_EQ(surface, Surface::Gravel);
    EXPECT_TRUE(info.WriteInteger(&surface, 255));  // in range though not a named value
    EXPECT_EQ(static_cast<int>(surface), 255);

    RegisterWeather();
    Weather weather = Weather::Rain;
    EXPECT_TRUE(TypeOf<Weather>().WriteInteger(&weather, -1));
    EXPECT_EQ(weather, Weather::Clear);
    // The largest int16 is 32767, and a wrapped 40000 would be stored as -25536.
    EXPECT_FALSE(TypeOf<Weather>().WriteInteger(&weather, 40000));
    EXPECT_EQ(weather, Weather::Clear);
}

TEST(reflect_enums, RegisterEnumDescribesTheEnumAndMakesItFindable) {
    RegisterWeather();
    const auto& info = TypeOf<Weather>();
    EXPECT_TRUE(info.IsRegistered());
    EXPECT_EQ(info.FullName(), "test.enums.Weather");
    EXPECT_EQ(info.UnderlyingType(), &TypeOf<std::int16_t>());
    EXPECT_EQ(engine::EnumFromName<Weather>("Fog"), Weather::Fog);
    EXPECT_EQ(engine::EnumToName(Weather::Clear), "Clear");
    EXPECT_EQ(engine::FindType("test.enums.Weather"), &info);
    const auto& surface = engine::RegisterType<Surface>();
    EXPECT_EQ(engine::FindType("test.enums.Surface"), &surface);
}

TEST(reflect_enums, RegisterEnumAfterFirstUseIsAnErrorAndKeepsTheFirstDescription) {
    const auto& info = TypeOf<Late>();
    EXPECT_FALSE(info.IsRegistered());
    // Capturing starts after the first use, so the one error counted comes from RegisterEnum. The
    // chained Value call must still be harmless, adding nothing to the existing description.
    testing_support::LogCapture log;
    engine::RegisterEnum<Late>("Late", "test.enums").Value("First", Late::First);
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
    EXPECT_TRUE(info.EnumValues().empty());
    EXPECT_EQ(engine::FindType("test.enums.Late"), nullptr);
}

TEST(reflect_enums, RepeatedValueNameIsAnErrorAndTheFirstStays) {
    // The capture must exist before the first TypeOf<Repeated>(), because the error is logged
    // while the description is being built.
    testing_support::LogCapture log;
    const auto& info = TypeOf<Repeated>();
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
    EXPECT_EQ(info.EnumValues().size(), 1u);
    EXPECT_EQ(info.EnumValueOf("One"), 0);
}

// Without a description the names are unknown, but the kind and the underlying integer are still
// known, which is enough to write 2 and get PlainB.
TEST(reflect_enums, UnregisteredEnumStillReadsAndWritesItsNumber) {
    const auto& info = TypeOf<Plain>();
    EXPECT_EQ(info.Kind(), TypeKind::Enum);
    EXPECT_FALSE(info.IsRegistered());
    EXPECT_TRUE(info.EnumValues().empty());
    EXPECT_FALSE(info.EnumValueOf("PlainA").has_value());
    Plain p = PlainA;
    ASSERT_TRUE(info.WriteInteger(&p, 2));
    EXPECT_EQ(p, PlainB);
}

// The built-in integer types behind enums and int fields.
TEST(reflect_enums, IntegerRangesOfBuiltInTypes) {
    // For each type, fits is one end of its range, too_big is one above its maximum and too_small
    // one below its minimum. For int8 these are -128, 128 and -129.
    struct Case {
        const engine::TypeInfo* type;
        std::int64_t fits;
        std::int64_t too_big;
        std::int64_t too_small;
    };
    const Case cases[] = {
        {&TypeOf<std::int8_t>(), -128, 128, -129},
        {&TypeOf<std::uint8_t>(), 255, 256, -1},
        {&TypeOf<std::int16_t>(), 32767, 32768, -32769},
        {&TypeOf<std::uint32_t>(), 4294967295, 4294967296, -1},
        {&TypeOf<std::int32_t>(), -2147483648, 2147483648, -2147483649},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->Name());
        ASSERT_EQ(c.type->Kind(), TypeKind::Int);
        std::int64_t storage = 0;  // large enough for every case
        ASSERT_TRUE(c.type->WriteInteger(&storage, c.fits));
        std::int64_t back = 0;
        // Reading through the same type must restore the sign: the int8 row stores one byte and
        // has to get -128 back, not 128.
        ASSERT_TRUE(c.type->ReadInteger(&storage, back));
        EXPECT_EQ(back, c.fits);
        EXPECT_FALSE(c.type->WriteInteger(&storage, c.too_big));
        EXPECT_FALSE(c.type->WriteInteger(&storage, c.too_small));
        ASSERT_TRUE(c.type->ReadInteger(&storage, back));
        EXPECT_EQ(back, c.fits);  // unchanged by the failed writes
    }
    // An int64 argument cannot lie outside the int64 range, so here only the lowest value is
    // tried, with no failing neighbours.
    std::int64_t big = 0;
    ASSERT_TRUE(
        TypeOf<std::int64_t>().WriteInteger(&big, std::numeric_limits<std::int64_t>::min()));
    EXPECT_EQ(big, std::numeric_limits<std::int64_t>::min());
    // Refused because of the type's kind, not its range: 1 would fit in a float, but WriteInteger
    // does not convert to floating point.
    EXPECT_FALSE(TypeOf<float>().WriteInteger(&big, 1));
    EXPECT_TRUE(TypeOf<std::int32_t>().IsSigned());
    EXPECT_FALSE(TypeOf<std::uint32_t>().IsSigned());
}

TEST(reflect_enums, FloatWritesCheckFloatRange) {
    float f = 1;
    // The largest float is about 3.4e38, so 1e300 is refused and f keeps its value, while the same
    // number fits a double below.
    EXPECT_FALSE(TypeOf<float>().WriteFloat(&f, 1e300));
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(TypeOf<float>().WriteFloat(&f, -2.5));
    EXPECT_EQ(f, -2.5f);
    double d = 0;
    EXPECT_TRUE(TypeOf<double>().WriteFloat(&d, 1e300));
    EXPECT_EQ(d, 1e300);
    double back = 0;
    ASSERT_TRUE(TypeOf<float>().ReadFloat(&f, back));
    // Exact comparison is fine because -2.5 has an exact binary form in both float and double.
    EXPECT_EQ(back, -2.5);
    // The mirror of the integer case: an integer type refuses WriteFloat even for a whole number.
    EXPECT_FALSE(TypeOf<std::int32_t>().WriteFloat(&d, 1));
}

}  // namespace enums_test
