/*
 * Checks how class templates are described: which template a type came from, which type arguments
 * it has, and what name each instance gets. The sample templates cover the ways of supplying that
 * information: a TypeDescriber specialisation, a static Reflect, a hand-made template id, and none
 * at all. HudContext gathers instances of them as fields, and Classify sorts those fields by
 * comparing template ids and then reading the arguments. Template ids are compared by identity, so
 * every instance of one template must refer to the same id object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/reflect/reflect.h"
#include "support/log_capture.h"

namespace templates_test {

using engine::TemplateIdOf;
using engine::TypeBuilder;
using engine::TypeOf;

// Registered with a TypeDescriber specialisation, written once for every T.
template <class T>
struct ContextSetter {
    std::function<void(const T&)> set;
};

// Registered by its own static Reflect, also once for every T.
template <class T>
struct ContextGetter {
    T value{};
    static void Reflect(TypeBuilder<ContextGetter>& t) {
        // The template keyword is required because the builder's type depends on T; without it the
        // compiler would read the angle bracket as a less-than sign.
        t.template Template<ContextGetter>().Field("value", &ContextGetter::value);
    }
};

template <class A, class B>
struct ContextPair {
    static void Reflect(TypeBuilder<ContextPair>& t) { t.template Template<ContextPair>(); }
};

// A template the bindings know nothing about.
template <class T>
struct Wrapper {
    // Has neither a Reflect nor a describer, so its instances report no template and no arguments.
    T inner{};
};

// Non-type parameters: described with an id of its own.
template <class T, int N>
struct Ring {
    T items[N];
    // Only declared here, because the body needs kRingTemplate, which is defined below the class.
    static void Reflect(TypeBuilder<Ring>& t);
};
// Ring has an int parameter, so it does not fit a template parameter that accepts only type
// arguments, as used for the other holders. This object stands in as its id.
inline const engine::TemplateId kRingTemplate{"Ring"};
template <class T, int N>
void Ring<T, N>::Reflect(TypeBuilder<Ring>& t) {
    t.Name(N == 4 ? "Ring4" : "RingN").Namespace("test.templates");
    // Passes only T, since N is not a type. Ring<float, 4> therefore has float as argument 0.
    t.template TemplateArguments<T>(kRingTemplate);
}

}  // namespace templates_test

// Sits outside templates_test because a specialisation must be declared in a namespace that
// encloses the original template. It must also come before the first use that would instantiate
// the describer for a ContextSetter.
template <class T>
struct engine::TypeDescriber<templates_test::ContextSetter<T>> {
    static void Describe(TypeBuilder<templates_test::ContextSetter<T>>& t) {
        t.template Template<templates_test::ContextSetter>();
    }
};

namespace templates_test {

struct HudContext {
    ContextSetter<float> OnSpeed;
    ContextSetter<std::string> OnTitle;
    ContextGetter<std::int32_t> Lap;
    ContextPair<float, bool> Both;
    Wrapper<float> wrapped;
    float plain = 0;
    std::vector<float> samples;
    Ring<float, 4> ring;

    static void Reflect(TypeBuilder<HudContext>& t) {
        t.Name("HudContext").Namespace("test.templates");
        t.Field("OnSpeed", &HudContext::OnSpeed).Field("OnTitle", &HudContext::OnTitle);
        t.Field("Lap", &HudContext::Lap).Field("Both", &HudContext::Both);
        t.Field("wrapped", &HudContext::wrapped).Field("plain", &HudContext::plain);
        t.Field("samples", &HudContext::samples).Field("ring", &HudContext::ring);
    }
};

// What the UI bindings do with a context: sort its holder fields by template and argument.
std::string Classify(const engine::TypeInfo& type) {
    // For ContextPair<float, bool> the first step gives "pair", and the loop then appends ":float"
    // and ":bool", so the result is "pair:float:bool".
    std::string kind;
    if (type.IsInstanceOf(TemplateIdOf<ContextSetter>())) {
        kind = "setter";
    } else if (type.IsInstanceOf(TemplateIdOf<ContextGetter>())) {
        kind = "getter";
    } else if (type.IsInstanceOf(TemplateIdOf<ContextPair>())) {
        kind = "pair";
    } else {
        // Covers plain types as well as instances of other templates; a Ring has a template id but
        // still ends up here.
        return "-";
    }
    for (std::size_t i = 0; i < type.TemplateArgumentCount(); ++i) {
        kind += ":" + std::string(type.TemplateArgument(i)->FullName());
    }
    return kind;
}

TEST(reflect_templates, HolderFieldsAreClassifiedByTemplateAndArgument) {
    struct Case {
        const char* field;
        const char* expected;
    };
    const Case cases[] = {
        {"OnSpeed", "setter:float"},
        {"OnTitle", "setter:string"},
        {"Lap", "getter:int32"},
        {"Both", "pair:float:bool"},
        {"wrapped", "-"},
        {"plain", "-"},
        {"samples", "-"},
        {"ring", "-"},
    };
    const auto& context = TypeOf<HudContext>();
    for (const Case& c : cases) {
        const auto* field = context.FindField(c.field);
        // Ends the test on an unknown field name, since the next line dereferences the pointer.
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(Classify(field->Type()), c.expected) << c.field;
    }
}

TEST(reflect_templates, ArgumentsAreTheArgumentTypes) {
    const auto& setter = TypeOf<ContextSetter<std::string>>();
    EXPECT_EQ(setter.Template(), &TemplateIdOf<ContextSetter>());
    ASSERT_EQ(setter.TemplateArgumentCount(), 1u);
    EXPECT_EQ(setter.TemplateArgument(0), &TypeOf<std::string>());
    // An index past the last argument yields null instead of failing.
    EXPECT_EQ(setter.TemplateArgument(1), nullptr);

    const auto& getter = TypeOf<ContextGetter<float>>();
    EXPECT_EQ(&getter.FindField("value")->Type(), &TypeOf<float>());

    const auto& ring = TypeOf<Ring<float, 4>>();
    // An id made by hand works with the same query as one obtained from TemplateIdOf.
    EXPECT_TRUE(ring.IsInstanceOf(kRingTemplate));
    EXPECT_EQ(ring.TemplateArgument(0), &TypeOf<float>());

    EXPECT_EQ(TypeOf<Wrapper<float>>().Template(), nullptr);
    EXPECT_EQ(TypeOf<Wrapper<float>>().TemplateArgumentCount(), 0u);
}

TEST(reflect_templates, TemplateIdsAreOnePerTemplate) {
    EXPECT_EQ(&TemplateIdOf<ContextSetter>(), &TemplateIdOf<ContextSetter>());
    EXPECT_NE(&TemplateIdOf<ContextSetter>(), &TemplateIdOf<ContextGetter>());
    EXPECT_NE(&TemplateIdOf<ContextSetter>(), &TemplateIdOf<std::vector>());
    EXPECT_EQ(TemplateIdOf<ContextSetter>().Name(), "templates_test::ContextSetter");
    // Both templates are given float here, so only the template id can tell them apart.
    EXPECT_FALSE(TypeOf<ContextSetter<float>>().IsInstanceOf(TemplateIdOf<ContextGetter>()));
    EXPECT_NE(&TypeOf<ContextSetter<float>>(), &TypeOf<ContextSetter<double>>());
}

TEST(reflect_templates, EveryInstanceGetsItsOwnFindableName) {
    testing_support::LogCapture log;
    const auto& a = engine::RegisterType<ContextSetter<std::int32_t>>();
    const auto& b = engine::RegisterType<ContextSetter<std::uint8_t>>();
    // Neither instance sets a name itself. If the argument were missing from the generated name,
    // both would share one full name and the second registration would log an error.
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 0);
    EXPECT_NE(a.FullName(), b.FullName());
    EXPECT_EQ(engine::FindType(a.FullName()), &a);
    EXPECT_EQ(engine::FindType(b.FullName()), &b);
    EXPECT_EQ(a.Namespace(), "templates_test");

    // Instances named by their registration.
    const auto& ring = engine::RegisterType<Ring<float, 4>>();
    EXPECT_EQ(engine::FindType("test.templates.Ring4"), &ring);
}

}  // namespace templates_test
