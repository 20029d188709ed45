// Type look-up by name, readable type names, locale-free comparisons and number appenders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "game/utils/reflection.h"
#include "game/utils/string_builder_extensions.h"
#include "game/utils/string_extensions.h"
#include "platform/reflect/reflect.h"
#include "support/log_capture.h"

namespace look_a {
// Shares its registered name with the type in the next namespace. The name alone is therefore
// ambiguous, and only the namespace or the order of registration can tell the two apart.
struct Twin {
    static void Reflect(engine::TypeBuilder<Twin>& t) { t.Name("UtilsTwin").Namespace("look.a"); }
};
}  // namespace look_a
namespace look_b {
struct Twin {
    static void Reflect(engine::TypeBuilder<Twin>& t) { t.Name("UtilsTwin").Namespace("look.b"); }
};
}  // namespace look_b

namespace {

using com::kestrune::utils::Reflection;
using com::kestrune::utils::ReflectionExtensions;
using com::kestrune::utils::StringBuilderExtensions;
using com::kestrune::utils::StringExtensions;
using com::kestrune::utils::TypeNameAndNamespace;
using engine::LogLevel;
using testing_support::LogCapture;

class UtilsReflection : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so both types are registered before a look-up.
    static void SetUpTestSuite() {
        // This type must be registered first: a look-up by name alone returns the earliest match,
        // and the tests expect this one.
        engine::RegisterType<look_a::Twin>();
        engine::RegisterType<look_b::Twin>();
    }
};

TEST_F(UtilsReflection, TypesAreFoundByNameInRegistrationOrder) {
    EXPECT_EQ(Reflection::GetType("UtilsTwin", ""), &engine::TypeOf<look_a::Twin>());
    // A blank namespace means the same as an empty one: any namespace will do.
    EXPECT_EQ(Reflection::GetType("UtilsTwin", "  "), &engine::TypeOf<look_a::Twin>());
    EXPECT_EQ(Reflection::GetType("UtilsTwin", "look.b"), &engine::TypeOf<look_b::Twin>());
    EXPECT_EQ(Reflection::GetType("look.b.UtilsTwin"), &engine::TypeOf<look_b::Twin>());
    struct Miss {
        const char* name;
        const char* ns;
    };
    // Three ways to miss: wrong case, a namespace that neither twin has, and an unknown name.
    for (const Miss& m :
         {Miss{"utilstwin", ""}, Miss{"UtilsTwin", "look.c"}, Miss{"Nothing", ""}}) {
        // A new capture for each case, so that the count of 1 belongs to that case alone.
        LogCapture log;
        EXPECT_EQ(Reflection::GetType(m.name, m.ns), nullptr) << m.name;
        ASSERT_EQ(log.CountAt(LogLevel::Error), 1) << m.name;
        EXPECT_THAT(log.Entries().front().message,
                    testing::StartsWith("Exception! ReflectionUtility:GetType - "));
    }
    LogCapture log;
    EXPECT_EQ(Reflection::GetType("UtilsTwin"), nullptr);  // a full name must match in full
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

TEST_F(UtilsReflection, NamesSplitIntoNameAndNamespace) {
    const TypeNameAndNamespace* twin =
        Reflection::GetTypeNameAndNamespace(&engine::TypeOf<look_b::Twin>());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->name, "UtilsTwin");
    EXPECT_EQ(twin->nameSpace, "look.b");
    EXPECT_EQ(twin->fullName, "look.b.UtilsTwin");
    // Compares addresses, not contents: a second request must return the same record, so callers
    // may hold on to the pointer.
    EXPECT_EQ(Reflection::GetTypeNameAndNamespace(&engine::TypeOf<look_b::Twin>()), twin);  // kept
    // The split is at the last dot, which leaves "a.b" as the namespace. Without a dot the
    // namespace is absent, which is not the same as empty.
    const TypeNameAndNamespace split("a.b.Car");
    EXPECT_EQ(split.name, "Car");
    EXPECT_EQ(split.nameSpace, "a.b");
    const TypeNameAndNamespace bare("Car");
    EXPECT_EQ(bare.name, "Car");
    EXPECT_FALSE(bare.nameSpace.has_value());
    LogCapture log;
    EXPECT_EQ(Reflection::GetTypeNameAndNamespace(nullptr), nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

TEST_F(UtilsReflection, DisplayNamesSpellTemplateArguments) {
    EXPECT_EQ(ReflectionExtensions::NiceDisplayName(nullptr), "NULL");
    EXPECT_EQ(ReflectionExtensions::NiceDisplayName(&engine::TypeOf<look_a::Twin>()), "UtilsTwin");
    // The name of int is asked for, not written out, so the test holds whatever that type is
    // registered as.
    const std::string element = ReflectionExtensions::NiceDisplayName(&engine::TypeOf<int>());
    EXPECT_EQ(ReflectionExtensions::NiceDisplayName(&engine::TypeOf<std::vector<int>>()),
              "vector<" + element + ">");
    EXPECT_EQ(ReflectionExtensions::NiceDisplayName(
                  &engine::TypeOf<std::vector<std::vector<look_a::Twin>>>()),
              "vector<vector<UtilsTwin>>");
}

TEST(UtilsStrings, ComparisonsFoldCaseOnlyWhereAsked) {
    struct Case {
        // The columns after `equal` differ in more than case. `contains` ignores case and asks
        // whether b lies inside a, so "abc" contains "ab" but not the reverse. `starts` and `ends`
        // respect case and compare over the shorter length, so either text may be the longer one:
        // "ab" and "abc" pass in both orders, and an empty text passes with anything.
        const char* a;
        const char* b;
        bool equal, equal_case, compare, contains, starts, ends;
    };
    const Case cases[] = {
        {"Toggle", "toggle", true, false, true, true, false, false},
        {"Toggle", "Toggle", true, true, true, true, true, true},
        {"Toggle", "Toggles", false, false, false, false, true, false},
        {"WheelRenderer", "wheel", false, false, false, true, false, false},
        {"ab", "abc", false, false, false, false, true, false},
        {"abc", "ab", false, false, false, true, true, false},
        {"", "anything", false, false, false, false, true, true},
        {"İstanbul", "istanbul", false, false, false, false, false, false},  // ASCII folding only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::FastEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(StringExtensions::FastEqualCaseSensitive(c.a, c.b), c.equal_case) << c.a;
        EXPECT_EQ(StringExtensions::FastCompare(c.a, c.b), c.compare) << c.a;
        // Shares the column of the case-sensitive equality, as both must give the same answers.
        EXPECT_EQ(StringExtensions::FastCompareCaseSensitive(c.a, c.b), c.equal_case) << c.a;
        EXPECT_EQ(StringExtensions::FastContains(c.a, c.b), c.contains) << c.a << " / " << c.b;
        EXPECT_EQ(StringExtensions::FastStartsWith(c.a, c.b), c.starts) << c.a << " / " << c.b;
        EXPECT_EQ(StringExtensions::FastEndsWith(c.a, c.b), c.ends) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(StringExtensions::FastEndsWith("Toggle", "gle"));
    // The shorter text comes first here and the result is still true, because only the last two
    // characters are compared.
    EXPECT_TRUE(StringExtensions::FastEndsWith("le", "Toggle"));
}

TEST(UtilsStrings, SwapReversesOnlyARangeInsideTheText) {
    struct Case {
        int from, to;
        const char* result;
    };
    // Both ends are included: 2 to 5 turns "cdef" into "fedc". The last valid index is 6, so 7 is
    // refused. A reversed or negative range also leaves the text as it was, and isn't trimmed to
    // fit.
    const Case cases[] = {
        {2, 5, "abfedcg"}, {0, 6, "gfedcba"},  {3, 3, "abcdefg"},
        {5, 2, "abcdefg"}, {-1, 3, "abcdefg"}, {4, 7, "abcdefg"},
    };
    for (const Case& c : cases) {
        std::string text = "abcdefg";
        EXPECT_EQ(StringBuilderExtensions::Swap(text, c.from, c.to), c.result)
            << c.from << ".." << c.to;
    }
}

TEST(UtilsStrings, NumbersAppendWithoutLosingTheirEnds) {
    struct Case {
        int value;
        const char* text;
    };
    // INT_MIN is the hard case: its magnitude, 2147483648, doesn't fit in an int, so negating it
    // first would overflow.
    const Case ints[] = {
        {-405, "-405"}, {0, "0"}, {7, "7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : ints) {
        // Starts with text in place, to show that the digits are added and don't replace it.
        std::string text = "n=";
        EXPECT_EQ(StringBuilderExtensions::AppendInt(text, c.value), std::string("n=") + c.text);
    }
    std::string text;
    // Needs the unsigned form, since the same bits read as an int would be -1.
    EXPECT_EQ(StringBuilderExtensions::AppendInt(text, 4294967295u), "4294967295");

    struct FloatCase {
        float value;
        unsigned places;
        const char* text;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Rounding can carry into the
    // whole part, as with 1.999, and the fraction keeps its leading zeros, as with 0.05. A
    // negative that rounds to zero loses its sign. The last value, 2 to the power of 70, is too
    // large for a 64-bit integer, so it can't be split into whole and fraction by integer casts.
    const FloatCase floats[] = {
        {3.14159f, 2, "3.14"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {0.05f, 2, "0.05"},
        {1.999f, 2, "2.00"},
        {-0.25f, 1, "-0.3"},
        {-0.001f, 2, "0.00"},
        {12.0f, 3, "12.000"},
        {NAN, 2, "NaN"},
        {INFINITY, 1, "Infinity"},
        {-INFINITY, 0, "-Infinity"},
        {std::ldexp(1.0f, 70), 1, "1180591620717411303424.0"},  // past integer counting
    };
    for (const FloatCase& c : floats) {
        std::string out;
        StringBuilderExtensions::AppendFloat(out, c.value, c.places);
        EXPECT_EQ(out, c.text) << c.value << " to " << c.places;
    }
}

}  // namespace
