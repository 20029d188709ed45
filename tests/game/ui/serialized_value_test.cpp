// Serialized values, type references and method references: their text and byte forms, and
// how the data-file reader and writer run their hooks.

#include "game/ui/serialized_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ui/serializable_method_info.h"
#include "game/ui/serializable_type.h"
#include "platform/core/component.h"
#include "platform/serialize/value_io.h"
#include "support/log_capture.h"

namespace serialized_value_test {

// Exercises three record kinds against a handful of registered types. Text placed straight into a
// value is read through its typed getters, byte sequences assembled by hand are compared with what
// the type writer produces and then read back, and a Holder goes through the JSON writer and
// reader to show the hooks at work. The suite's setup registers the types before the first test,
// because references are resolved by looking up registered names. Context supplies the methods and
// overloads that method references must tell apart.
template <class A, class B>
struct Pair {
    static void Reflect(engine::TypeBuilder<Pair>& t) {
        t.Namespace("test");
        // The template keyword is needed because t's type depends on A and B; without it the
        // compiler would take the < for a comparison. A reference to the registered instance is
        // written as test.Pair followed by its two arguments.
        t.template Template<Pair>();
    }
};

// Only this instance is registered.
using IntFloatPair = Pair<int, float>;

struct Context {
    int taps = 0;
    void Tap() { ++taps; }
    void Take(int) {}
    void Take(float) {}
    void Pick(engine::Component*) {}

    static void Reflect(engine::TypeBuilder<Context>& t) {
        t.Name("Context").Namespace("test");
        // The order of these registrations matters: the tests take Methods()[0] as Tap, [1] and
        // [2] as the int and float forms of Take, and [3] as Pick.
        t.Method("Tap", &Context::Tap);
        // The cast picks one overload, since the bare address of Take is ambiguous.
        t.Method("Take", static_cast<void (Context::*)(int)>(&Context::Take));
        t.Method("Take", static_cast<void (Context::*)(float)>(&Context::Take));
        t.Method("Pick", &Context::Pick);
    }
};

// Has a field of both reference kinds, plus a plain int that shows whether reading carries on
// after a reference has failed.
struct Holder {
    com::kestrune::ui::SerializableType kind;
    com::kestrune::ui::SerializableMethodInfo method;
    int other = 0;

    static void Reflect(engine::TypeBuilder<Holder>& t) {
        t.Name("Holder").Namespace("test");
        t.Field("kind", &Holder::kind)
            .Field("method", &Holder::method)
            .Field("other", &Holder::other);
    }
};

}  // namespace serialized_value_test

namespace {

using com::kestrune::ui::ByteReader;
using com::kestrune::ui::ByteWriter;
using com::kestrune::ui::SerializableMethodInfo;
using com::kestrune::ui::SerializableType;
using com::kestrune::ui::SerializedValue;
using engine::TypeOf;
using serialized_value_test::Context;
using serialized_value_test::Holder;
using serialized_value_test::IntFloatPair;
using Bytes = std::vector<std::uint8_t>;

class Serialized : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. A type left out here cannot be resolved by
    // name, which the tests of unknown instances depend on.
    static void SetUpTestSuite() {
        com::kestrune::ui::RegisterSerializedValueTypes();
        engine::RegisterTypes<IntFloatPair, Context, Holder, engine::Component>();
    }
};

// Builds a name as it stands inside a reference: a length, then the characters. "int32" becomes a
// 5 and five characters, 6 bytes in all. The length prefix itself is checked by the string length
// test.
Bytes Str(std::string_view s) {
    Bytes out;
    ByteWriter(out).WriteString(s);
    return out;
}

// In calls such as Cat({{2}, Str("test.Pair")}) the {2} is a vector holding the single byte 2, not
// one of size 2, because braces prefer the element list constructor.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A failed write is recorded but does not stop the test, and the caller still gets the bytes
// written so far.
Bytes Written(const engine::TypeInfo* t) {
    Bytes out;
    ByteWriter writer(out);
    std::string error;
    EXPECT_TRUE(SerializableType::Write(writer, t, error)) << error;
    return out;
}

struct ReadBack {
    const engine::TypeInfo* type = nullptr;
    std::string error;
};
// Sets the bytes by hand and runs the hook that follows loading. A null type alone does not mean
// failure, since the byte 255 also reads as no type; callers tell the two apart by the error text.
ReadBack Read(const Bytes& bytes) {
    SerializableType t;
    t.data = bytes;
    ReadBack r;
    if (!t.OnAfterDeserialize(r.error)) {
        EXPECT_EQ(t.type, nullptr);
    }
    r.type = t.type;
    return r;
}

TEST_F(Serialized, IntegersReadTheWholeTextAndZeroOnAnythingElse) {
    struct Case {
        const char* text;
        std::int32_t as_int;
        std::int64_t as_long;
    };
    // Spaces around the number and a single plus sign are accepted, while trailing letters,
    // fractions and hexadecimal are refused as a whole. 9223372036854775808 is one past the
    // largest 64-bit value, so both getters give 0.
    const Case cases[] = {
        {"12", 12, 12},
        {"12a", 0, 0},
        {" 12 ", 12, 12},
        {"+7", 7, 7},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), -2147483648LL},
        {"2147483648", 0, 2147483648LL},  // past an int: 0, not wrapped
        {"9223372036854775807", 0, std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", 0, 0},
        {"1.5", 0, 0},
        {"", 0, 0},
        {"+-3", 0, 0},
        {"0x10", 0, 0},
    };
    for (const auto& c : cases) {
        SerializedValue v;
        // Written to the field directly, since the setters would produce only well-formed text.
        v._serializedValue = c.text;
        EXPECT_EQ(v.IntValue(), c.as_int) << "'" << c.text << "'";
        EXPECT_EQ(v.LongValue(), c.as_long) << "'" << c.text << "'";
    }
    SerializedValue v;
    v._serializedValue = "12a";
    // Setting a value replaces unreadable text completely.
    v.SetIntValue(12);
    EXPECT_EQ(v.IntValue(), 12);
    EXPECT_EQ(v.StringValue(), "12");
    // -9000000000 does not fit in 32 bits, so it comes out whole only if it is formatted as a
    // 64-bit number.
    v.SetLongValue(-9000000000LL);
    EXPECT_EQ(v.StringValue(), "-9000000000");
}

// A numeric punctuation that writes and reads decimal commas, as some players' phones do.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Groups of three digits: a stream using this locale would print 123456792 as 123.456.792,
    // which a plain number parser would misread.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(Serialized, FloatsAndDoublesReadBackExactlyInAnyLocale) {
    // The locale owns the new facet and deletes it when the last locale using it goes. The call
    // returns the old global locale, kept for restoring at the end.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const float floats[] = {0.1f,
                            1.0f / 3,
                            3.14159274f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            123456792.0f,
                            std::numeric_limits<float>::infinity()};
    for (const float f : floats) {
        SerializedValue v;
        v.SetFloatValue(f);
        // Compares bits because -0.0f == 0.0f is true, so a lost sign would pass an ordinary
        // comparison.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(v.FloatValue()), std::bit_cast<std::uint32_t>(f))
            << v.StringValue();
        EXPECT_EQ(v.StringValue().find(','), std::string::npos) << v.StringValue();
    }
    for (const double d : {0.1, 1.0 / 3, -2.5e-300, 1e300}) {
        SerializedValue v;
        v.SetDoubleValue(d);
        // Plain equality is exact enough here: the list holds neither a zero nor a NaN.
        EXPECT_EQ(v.DoubleValue(), d) << v.StringValue();
    }
    SerializedValue v;
    v.SetFloatValue(0.5f);
    EXPECT_EQ(v.StringValue(), "0.5");
    struct Case {
        const char* text;
        float value;
    };
    // The comma in "2,5" is refused even though the global locale uses it. 1e39 is beyond the
    // largest float, about 3.4e38, and reads as 0, not infinity.
    const Case texts[] = {{"2.5", 2.5f}, {" -1e3 ", -1000}, {"2,5", 0}, {"1e39", 0},
                          {"x", 0},      {"", 0},           {"1.5f", 0}};
    for (const auto& c : texts) {
        v._serializedValue = c.text;
        EXPECT_EQ(v.FloatValue(), c.value) << "'" << c.text << "'";
    }
    // The checks above are all EXPECTs, which do not leave the function, so this line is reached
    // and later tests get the old locale back.
    std::locale::global(previous);
}

TEST_F(Serialized, BooleansReadTrueOrFalseInAnyCase) {
    struct Case {
        const char* text;
        bool value;
    };
    // Only the word true counts, in any case and with spaces around it; "1" and "yes" read as
    // false.
    const Case cases[] = {{"True", true}, {"true", true}, {" TRUE ", true}, {"False", false},
                          {"1", false},   {"yes", false}, {"", false}};
    for (const auto& c : cases) {
        SerializedValue v;
        v._serializedValue = c.text;
        EXPECT_EQ(v.BoolValue(), c.value) << "'" << c.text << "'";
    }
    SerializedValue v;
    v.SetBoolValue(true);
    EXPECT_EQ(v.StringValue(), "True");
    EXPECT_TRUE(v.BoolValue());
}

TEST_F(Serialized, ColoursAndVectorsAreJsonObjectsWithOneMemberPerComponent) {
    SerializedValue v;
    v.SetColorValue({1, 0.5f, 0.25f, 0.1f});
    // The alpha 0.1f appears as 0.1, a short text that still reads back as the same float.
    EXPECT_EQ(v.StringValue(), R"({"r":1,"g":0.5,"b":0.25,"a":0.1})");
    EXPECT_EQ(v.ColorValue(), (engine::Color{1, 0.5f, 0.25f, 0.1f}));
    EXPECT_EQ(v.Vector4Value(), engine::Vec4(0)) << "the member names differ";

    v.SetVector3Value({1.5f, -2, 3});
    EXPECT_EQ(v.Vector3Value(), engine::Vec3(1.5f, -2, 3));
    v.SetVector2IntValue({7, -8});
    EXPECT_EQ(v.StringValue(), R"({"x":7,"y":-8})");
    EXPECT_EQ(v.Vector2IntValue(), com::kestrune::ui::Vector2Int(7, -8));
    v.SetVector3IntValue({1, 2, 3});
    EXPECT_EQ(v.Vector3IntValue(), com::kestrune::ui::Vector3Int(1, 2, 3));

    struct Case {
        const char* text;
        engine::Vec3 as_vector3;
        com::kestrune::ui::Vector3Int as_int3;
    };
    // One unusable member spoils the whole record: {"x":1.5,"y":2} gives (0, 0, 0) as integers
    // although y alone would fit. 4294967296 is 2 to the 32nd, exact as a float but outside a
    // 32-bit int, so only the float vector keeps it.
    const Case cases[] = {
        {R"({"x":1})", {1, 0, 0}, {1, 0, 0}},  // a missing member reads 0
        {R"({"x":1.5,"y":2})", {1.5f, 2, 0}, {0, 0, 0}},
        {R"({"x":"1"})", {0, 0, 0}, {0, 0, 0}},
        {R"({"x":1e39})", {0, 0, 0}, {0, 0, 0}},
        {R"({"x":4294967296})", {4294967296.0f, 0, 0}, {0, 0, 0}},
        {"[1,2,3]", {0, 0, 0}, {0, 0, 0}},
        {"not json", {0, 0, 0}, {0, 0, 0}},
        {"", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        v._serializedValue = c.text;
        EXPECT_EQ(v.Vector3Value(), c.as_vector3) << c.text;
        EXPECT_EQ(v.Vector3IntValue(), c.as_int3) << c.text;
    }
}

TEST_F(Serialized, TypeReferencesHaveTheirByteForms) {
    const engine::TypeInfo& value = TypeOf<SerializedValue>();
    const engine::TypeInfo& pair = TypeOf<IntFloatPair>();
    struct Case {
        const char* name;
        const engine::TypeInfo* type;
        Bytes bytes;
    };
    // A reference starts with its number of type arguments, then the name, then the arguments in
    // the same form; 255 alone means no type. The pair is 2, "test.Pair", 0, "int32", 0, "float":
    // 1 + 10 + 7 + 7 = 25 bytes.
    const Case cases[] = {
        {"no type", nullptr, {255}},
        {"a plain type", &value, Cat({{0}, Str("com.kestrune.ui.SerializedValue")})},
        {"a built-in", &TypeOf<int>(), Cat({{0}, Str("int32")})},
        {"two arguments", &pair,
         Cat({{2}, Str("test.Pair"), {0}, Str("int32"), {0}, Str("float")})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(c.type), c.bytes) << c.name;
        const ReadBack r = Read(c.bytes);
        // Types are compared by address, so reading must find the registered record itself and not
        // an equal copy.
        EXPECT_EQ(r.type, c.type) << c.name << ": " << r.error;
        // The same bytes must also come from the hook that runs before saving, not only from the
        // static writer.
        SerializableType kept(c.type);
        kept.OnBeforeSerialize();
        EXPECT_EQ(kept.data, c.bytes) << c.name;
    }
}

TEST_F(Serialized, ANameWithoutNamespaceIsLookedForInTheUiLibraryFirst) {
    // This type is registered as com.kestrune.ui.SerializedValue, so the bare name matches only
    // once that namespace is put in front. The next line shows that an engine type is found by its
    // bare name too.
    EXPECT_EQ(Read(Cat({{0}, Str("SerializedValue")})).type, &TypeOf<SerializedValue>());
    EXPECT_EQ(Read(Cat({{0}, Str("Component")})).type, &TypeOf<engine::Component>());
}

TEST_F(Serialized, ReadingRefusesWhatItCannotResolveOrTrust) {
    Bytes deep;
    // Goes two levels past the limit. Each level announces one argument, so the next level is read
    // as that argument.
    for (int i = 0; i < SerializableType::kMaxDepth + 2; ++i) {
        const Bytes level = Cat({{1}, Str("test.Pair")});
        deep.insert(deep.end(), level.begin(), level.end());
    }
    // Ends the chain with an empty argument, which has an error of its own; getting the nesting
    // error instead shows that the limit is met first.
    deep.push_back(255);
    // After the argument count 0 come five bytes with the high bit set, meaning more follows, and
    // then a sixth. Five groups of seven bits already cover a 32-bit length.
    Bytes six_groups = {0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
    struct Case {
        const char* name;
        Bytes bytes;
        std::string error;
    };
    // The wording depends on how far the lookup got: an unknown template is named alone, while a
    // known template without a matching instance is named with its arguments, as in
    // test.Pair<int32>. The name of claimed length 40 has just three bytes behind it.
    const Case cases[] = {
        {"an unknown name", Cat({{0}, Str("NoSuchType")}), "Can't find type; 'NoSuchType'"},
        {"an instance nobody registered",
         Cat({{2}, Str("test.Pair"), {0}, Str("float"), {0}, Str("int32")}),
         "Can't find type; 'test.Pair<float,int32>'"},
        {"an unknown template", Cat({{1}, Str("test.Nope"), {0}, Str("int32")}),
         "Can't find type; 'test.Nope'"},
        {"an argument count the instance does not have",
         Cat({{1}, Str("test.Pair"), {0}, Str("int32")}), "Can't find type; 'test.Pair<int32>'"},
        {"no bytes after the count", {0}, "type reference cut short in its name"},
        {"a name longer than the bytes",
         {0, 40, 'i', 'n', 't'},
         "type reference cut short in its name"},
        {"a length of six groups", six_groups, "type reference cut short in its name"},
        {"arguments missing", Cat({{2}, Str("test.Pair"), {0}, Str("int32")}),
         "type reference cut short"},
        {"an empty argument", Cat({{2}, Str("test.Pair"), {255}, {0}, Str("float")}),
         "type reference test.Pair has an empty argument"},
        {"nested too deep", deep, "type reference nested more than 16 deep"},
        {"stray bytes", Cat({{0}, Str("int32"), {7}}), "type reference followed by 1 stray bytes"},
    };
    for (const auto& c : cases) {
        const ReadBack r = Read(c.bytes);
        EXPECT_EQ(r.type, nullptr) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
}

TEST_F(Serialized, StringLengthsUseSevenBitGroups) {
    for (const std::size_t n : {0u, 127u, 128u, 300u, 20000u}) {
        const std::string s(n, 'x');
        const Bytes bytes = Str(s);
        // One group holds lengths up to 127, two hold up to 16383, and 20000 needs three.
        const std::size_t groups = n < 128 ? 1 : n < 16384 ? 2 : 3;
        ASSERT_EQ(bytes.size(), groups + n);
        // The lowest seven bits come first, with the high bit set when more groups follow. For 300
        // = 2 * 128 + 44 the first byte is 44 + 128 = 172 and the second is 2.
        EXPECT_EQ(bytes[0], n < 128 ? n : ((n & 0x7F) | 0x80)) << n;
        ByteReader reader(bytes);
        std::string back;
        ASSERT_TRUE(reader.ReadString(back)) << n;
        EXPECT_EQ(back, s);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
}

TEST_F(Serialized, AnUnregisteredPlainTypeIsNotWrittenAsANameNobodyCouldRead) {
    struct Unregistered {};
    Bytes out;
    ByteWriter writer(out);
    std::string error;
    EXPECT_FALSE(SerializableType::Write(writer, &TypeOf<Unregistered>(), error));
    // A refused write leaves nothing behind, so no half-written reference can end up in the
    // output.
    EXPECT_TRUE(out.empty());
    testing_support::LogCapture log;
    SerializableType kept(&TypeOf<Unregistered>());
    kept.OnBeforeSerialize();
    // This hook is given no error string to fill, so it logs the error once and saves the
    // reference as no type.
    EXPECT_EQ(kept.data, Bytes{255});
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
}

TEST_F(Serialized, MethodReferencesKeepTheirOverloadAndFlagsAcrossWrites) {
    const engine::TypeInfo& context = TypeOf<Context>();
    struct Case {
        const char* name;
        const engine::MethodInfo* method;
        std::vector<const engine::TypeInfo*> parameters;
    };
    const auto methods = context.Methods();
    const Case cases[] = {
        {"no parameters", methods[0], {}},
        {"the int overload", methods[1], {&TypeOf<int>()}},
        {"the float overload", methods[2], {&TypeOf<float>()}},
        {"a component", methods[3], {&TypeOf<engine::Component>()}},
    };
    for (const auto& c : cases) {
        Holder holder;
        holder.method = SerializableMethodInfo(c.method);
        // Writing runs the hook on the holder itself, which is why its flags can be inspected
        // afterwards.
        nlohmann::json first, second;
        ASSERT_TRUE(engine::WriteValue(TypeOf<Holder>(), &holder, first));
        ASSERT_TRUE(engine::WriteValue(TypeOf<Holder>(), &holder, second));
        EXPECT_EQ(holder.method.flags,
                  SerializableMethodInfo::kPublic | SerializableMethodInfo::kInstance)
            << c.name << ": writing twice must not add the flags twice";
        EXPECT_EQ(first, second) << c.name;
        // Only the number of parameters is compared here; that the right overload was kept is
        // shown below, where the loaded pointer must equal the original.
        EXPECT_EQ(holder.method.parameters.size(), c.parameters.size()) << c.name;

        Holder loaded;
        engine::LoadContext where;
        ASSERT_TRUE(engine::ReadValue(first, TypeOf<Holder>(), &loaded, where)) << c.name;
        EXPECT_EQ(loaded.method.methodInfo, c.method) << c.name;
        EXPECT_EQ(loaded.method.type.type, &context) << c.name;
        EXPECT_EQ(where.errors, 0);
    }
}

TEST_F(Serialized, AMethodThatIsGoneOrFlagsThatAllowNoneReadAsNoMethod) {
    const engine::TypeInfo& context = TypeOf<Context>();
    struct Case {
        const char* name;
        const char* method;
        int flags;
        std::vector<const engine::TypeInfo*> parameters;
    };
    // Parameters must match exactly: Take has int and float forms, and double is not converted to
    // either. The last two cases use a method that exists, but with flags that leave it out.
    const Case cases[] = {
        {"renamed", "Tapped", 20, {}},
        {"other parameters", "Take", 20, {&TypeOf<double>()}},
        {"static only",
         "Tap",
         SerializableMethodInfo::kStatic | SerializableMethodInfo::kPublic,
         {}},
        {"no access named", "Tap", SerializableMethodInfo::kInstance, {}},
    };
    for (const auto& c : cases) {
        SerializableMethodInfo info;
        info.type = SerializableType(&context);
        info.methodName = c.method;
        info.flags = c.flags;
        for (const engine::TypeInfo* p : c.parameters)
            info.parameters.emplace_back(p);
        std::string error;
        // A method that cannot be found is not a loading error, unlike a type that cannot be
        // found: the hook succeeds and leaves the pointer null.
        EXPECT_TRUE(info.OnAfterDeserialize(error)) << c.name;
        EXPECT_EQ(info.methodInfo, nullptr) << c.name;
    }
    // Access recorded as non-public still finds the method: the registry does not record
    // access, so a method kept as protected or internal resolves after reload.
    SerializableMethodInfo kept;
    kept.type = SerializableType(&context);
    kept.methodName = "Tap";
    kept.flags = SerializableMethodInfo::kInstance | SerializableMethodInfo::kNonPublic;
    std::string error;
    kept.OnAfterDeserialize(error);
    EXPECT_EQ(kept.methodInfo, context.Methods()[0]);
}

TEST_F(Serialized, AnUnresolvableTypeInADataFileIsAnErrorNamingWhereAndLoadingGoesOn) {
    const Bytes unknown = Cat({{0}, Str("NoSuchType")});
    // There is no entry for the method field.
    nlohmann::json file = {{"kind", {{"data", unknown}}}, {"other", 5}};
    Holder holder;
    // Preset so that the null checked below must come from the failed read and not from the
    // initial value.
    holder.kind.type = &TypeOf<int>();
    engine::LoadContext where;
    where.file = "scenes/Test";
    where.object = "Panel";
    where.component = "Widget";
    testing_support::LogCapture log;
    // The result is false because one field failed, even though the fields after it were still
    // read.
    EXPECT_FALSE(engine::ReadFields(file, TypeOf<Holder>(), &holder, where));
    EXPECT_EQ(holder.kind.type, nullptr) << "the reference becomes none";
    EXPECT_EQ(holder.other, 5) << "the rest of the file is read";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "scenes/Test: object 'Panel', component 'Widget', field 'kind': "
                             "Can't find type; 'NoSuchType'"));
}

TEST_F(Serialized, ARecordWrittenToADataFileCarriesItsBytes) {
    Holder holder;
    holder.kind = SerializableType(&TypeOf<float>());
    nlohmann::json out;
    ASSERT_TRUE(engine::WriteValue(TypeOf<Holder>(), &holder, out));
    // The bytes become an array of numbers: 0, 5, then 102, 108, 111, 97, 116 for "float".
    EXPECT_EQ(out["kind"]["data"], nlohmann::json(Cat({{0}, Str("float")})));
    EXPECT_EQ(out["method"]["methodName"], "") << "no method: nothing kept";
}

}  // namespace
