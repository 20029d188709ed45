/*
 * Checks the reflection registry: lookup by short and full name, reported registration mistakes,
 * base links, factories, and first use from several threads at once. Each sample type feeds a
 * TypeBuilder from its static Reflect, and the tests fetch the resulting TypeInfo through
 * RegisterType or TypeOf and compare it by address. The registry is reached through free functions
 * and nothing here removes an entry, so a registration outlives the test that made it. For that
 * reason, tests that depend on registration order or on a first registration use sample types that
 * no other test touches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/reflect/reflect.h"
#include "support/log_capture.h"

namespace registry_test {

using engine::FindType;
using engine::RegisterType;
using engine::TypeBuilder;
using engine::TypeInfo;
using engine::TypeKind;
using engine::TypeOf;

namespace a {
// Shares its short name with b::Wheel and differs only in the namespace, so a lookup of "Wheel"
// has two candidates while the two full names stay distinct.
struct Wheel {
    static void Reflect(TypeBuilder<Wheel>& t) { t.Name("Wheel").Namespace("test.lookup.a"); }
};
}  // namespace a
namespace b {
struct Wheel {
    static void Reflect(TypeBuilder<Wheel>& t) { t.Name("Wheel").Namespace("test.lookup.b"); }
};
}  // namespace b
// Sets a name but no namespace, which makes the full name plain "Wheel". The C++ namespace is not
// filled in here, unlike for Gadget, whose Reflect sets neither.
struct GlobalWheel {
    static void Reflect(TypeBuilder<GlobalWheel>& t) { t.Name("Wheel"); }
};

// Claims the full name test.dup.Clash, as ClashSecond does, so whichever of the two registers
// second causes the clash.
struct ClashFirst {
    static void Reflect(TypeBuilder<ClashFirst>& t) { t.Name("Clash").Namespace("test.dup"); }
};
struct ClashSecond {
    static void Reflect(TypeBuilder<ClashSecond>& t) { t.Name("Clash").Namespace("test.dup"); }
};

struct Root {
    virtual ~Root() = default;
    virtual int Id() const { return 1; }
    static void Reflect(TypeBuilder<Root>& t) { t.Name("Root").Namespace("test.registry"); }
};
// Names only its direct base. Leaf in turn names only Mid, so relating Leaf to Root means
// following two registered links.
struct Mid : Root {
    static void Reflect(TypeBuilder<Mid>& t) {
        t.Name("Mid").Namespace("test.registry").Base<Root>();
    }
};
struct Leaf : Mid {
    static void Reflect(TypeBuilder<Leaf>& t) {
        t.Name("Leaf").Namespace("test.registry").Base<Mid>();
    }
};
struct Sibling : Root {
    static void Reflect(TypeBuilder<Sibling>& t) {
        t.Name("Sibling").Namespace("test.registry").Base<Root>();
    }
};
struct Stray {
    static void Reflect(TypeBuilder<Stray>& t) { t.Name("Stray").Namespace("test.registry"); }
};
// The Reflect it inherits takes a TypeBuilder<Root>&, so it describes Root and does not count as a
// description of Unlisted.
struct Unlisted : Root {};  // no registration of its own

struct Creature {
    virtual ~Creature() = default;
    virtual int Id() const { return 1; }
    static void Reflect(TypeBuilder<Creature>& t) { t.Name("Creature").Namespace("test.registry"); }
};
// Polymorphic and first, so the registered base Creature does not start the object.
struct Stats {
    virtual ~Stats() = default;
    int hp = 100;
};
// Stats comes first in the base list, so a Creature pointer into this object differs from the
// object's own address. Only Creature is registered as a base. The hp field lives in the Stats
// part, so reading it after a cast back down shows whether the pointer was adjusted correctly.
struct Spawnable : Stats, Creature {
    int Id() const override { return 2; }
    static void Reflect(TypeBuilder<Spawnable>& t) {
        t.Name("Spawnable").Namespace("test.registry").Base<Creature>().Factory();
    }
};

// Has no virtual destructor on purpose: deleting a PlainDerived through a PlainBase pointer would
// be undefined behaviour, and CreateAs has to refuse to hand out such a pointer.
struct PlainBase {
    int x = 3;
    static void Reflect(TypeBuilder<PlainBase>& t) {
        t.Name("PlainBase").Namespace("test.registry");
    }
};
struct PlainDerived : PlainBase {
    static void Reflect(TypeBuilder<PlainDerived>& t) {
        t.Name("PlainDerived").Namespace("test.registry").Base<PlainBase>();
    }
};

// Has no default constructor, so the factory function passed to the builder is what makes it
// creatable. The value 42 shows that this function ran.
struct NeedsArgs {
    explicit NeedsArgs(int v) : value(v) {}
    int value;
    static void Reflect(TypeBuilder<NeedsArgs>& t) {
        t.Name("NeedsArgs").Namespace("test.registry").Factory([] { return new NeedsArgs(42); });
    }
};

// The pure virtual Run means no object of this exact type can exist, so there is nothing for
// Create to construct.
struct Abstract {
    virtual ~Abstract() = default;
    virtual void Run() = 0;
    static void Reflect(TypeBuilder<Abstract>& t) { t.Name("Abstract").Namespace("test.registry"); }
};

// Has no Reflect, so TypeOf can describe it only from what the C++ type itself reveals.
struct Unregistered {
    double d;
    int i;
};

namespace inner {
// An empty Reflect still counts as a registration; name and namespace then come from the C++ name.
struct Gadget {
    static void Reflect(TypeBuilder<Gadget>&) {}
};
}  // namespace inner

// Reflect is private here by class default, so the friend declaration is what lets the library
// call it.
class Secretive {
    friend struct engine::ReflectAccess;
    static void Reflect(TypeBuilder<Secretive>& t) {
        t.Name("Secretive").Namespace("test.registry");
    }
};

// The dot separates namespace from name in a full name, so a name that contains one is rejected.
// Otherwise test.Dotted could be read as type Dotted in namespace test.
struct DottedName {
    static void Reflect(TypeBuilder<DottedName>& t) { t.Name("test.Dotted"); }
};
struct FirstLevel {
    static void Reflect(TypeBuilder<FirstLevel>& t) {
        t.Name("FirstLevel").Namespace("test.registry");
    }
};
struct SecondLevel : FirstLevel {
    static void Reflect(TypeBuilder<SecondLevel>& t) {
        t.Name("SecondLevel").Namespace("test.registry").Base<FirstLevel>();
    }
};
// Calls Base twice. FirstLevel is a real, indirect C++ base, so the second call compiles and the
// mistake shows up only at registration.
struct SecondBase : SecondLevel {
    static void Reflect(TypeBuilder<SecondBase>& t) {
        t.Name("SecondBase").Namespace("test.registry").Base<SecondLevel>().Base<FirstLevel>();
    }
};
// Adds the same field twice; the registry keeps one and reports the other.
struct RepeatedField {
    int a = 0;
    static void Reflect(TypeBuilder<RepeatedField>& t) {
        t.Name("RepeatedField").Namespace("test.registry");
        t.Field("a", &RepeatedField::a).Field("a", &RepeatedField::a);
    }
};

struct ThreadedBase {
    int a = 0;
    float b = 0;
    static void Reflect(TypeBuilder<ThreadedBase>& t) {
        t.Name("ThreadedBase").Namespace("test.registry");
        t.Field("a", &ThreadedBase::a).Field("b", &ThreadedBase::b);
    }
};
// Uses ThreadedBase both as its base and as the element type of items, so a complete description
// of Threaded depends on a second type being complete too.
struct Threaded : ThreadedBase {
    virtual ~Threaded() = default;
    std::vector<ThreadedBase> items;
    static void Reflect(TypeBuilder<Threaded>& t) {
        t.Name("Threaded").Namespace("test.registry").Base<ThreadedBase>();
        t.Field("items", &Threaded::items);
    }
};

TEST(reflect_registry, ShortNamesFindTheFirstRegisteredAndFullNamesDisambiguate) {
    // The order of these two calls matters: a::Wheel goes first and therefore owns the short name.
    const TypeInfo& first = RegisterType<a::Wheel>();
    const TypeInfo& second = RegisterType<b::Wheel>();
    EXPECT_EQ(FindType("Wheel"), &first);
    EXPECT_EQ(FindType("test.lookup.a.Wheel"), &first);
    EXPECT_EQ(FindType("test.lookup.b.Wheel"), &second);
    EXPECT_EQ(first.Name(), "Wheel");
    EXPECT_EQ(second.FullName(), "test.lookup.b.Wheel");

    // A type whose full name is exactly the asked name wins over short-name matches.
    const TypeInfo& global = RegisterType<GlobalWheel>();
    EXPECT_EQ(global.FullName(), "Wheel");
    EXPECT_EQ(FindType("Wheel"), &global);

    // A lookup matches a whole short name or a whole full name. "Whee" is only a prefix, and
    // "lookup.a.Wheel" is only the tail of test.lookup.a.Wheel, so neither finds anything.
    for (const char* missing : {"Whee", "lookup.a.Wheel", "test.lookup.c.Wheel", ""}) {
        EXPECT_EQ(FindType(missing), nullptr) << missing;
    }
}

TEST(reflect_registry, BuiltInTypesAreFindable) {
    struct Case {
        const char* name;
        const TypeInfo* type;
        TypeKind kind;
    };
    // Signed and unsigned integers of every width listed share the kind Int; the kind alone does
    // not tell them apart.
    const Case cases[] = {
        {"bool", &TypeOf<bool>(), TypeKind::Bool},
        {"int8", &TypeOf<std::int8_t>(), TypeKind::Int},
        {"int32", &TypeOf<std::int32_t>(), TypeKind::Int},
        {"int64", &TypeOf<std::int64_t>(), TypeKind::Int},
        {"uint8", &TypeOf<std::uint8_t>(), TypeKind::Int},
        {"uint32", &TypeOf<std::uint32_t>(), TypeKind::Int},
        {"float", &TypeOf<float>(), TypeKind::Float},
        {"double", &TypeOf<double>(), TypeKind::Float},
        {"string", &TypeOf<std::string>(), TypeKind::String},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindType(c.name), c.type) << c.name;
        EXPECT_EQ(c.type->Kind(), c.kind) << c.name;
        EXPECT_TRUE(c.type->IsRegistered()) << c.name;
    }
    // Built-in types have to enter the registry ahead of user types, with bool first, whichever
    // tests ran earlier in the same process.
    EXPECT_EQ(engine::RegisteredTypes().front(), &TypeOf<bool>());
}

TEST(reflect_registry, SameFullNameTwiceIsAnErrorAndTheFirstKeepsTheName) {
    // The capture must exist before the registrations, because the error is logged while the
    // second type registers.
    testing_support::LogCapture log;
    const TypeInfo& first = RegisterType<ClashFirst>();
    const TypeInfo& second = RegisterType<ClashSecond>();
    // Stops the test here if nothing was logged, so that Entries()[0] below is not read from an
    // empty list.
    ASSERT_EQ(log.CountAt(engine::LogLevel::Error), 1);
    EXPECT_NE(log.Entries()[0].message.find("test.dup.Clash"), std::string::npos);
    EXPECT_EQ(FindType("test.dup.Clash"), &first);
    EXPECT_EQ(FindType("Clash"), &first);
    // The losing type keeps its description and its full name; it just cannot be reached by that
    // name, which still leads to the first type.
    EXPECT_EQ(second.FullName(), "test.dup.Clash");
}

TEST(reflect_registry, RegistrationMistakesAreReported) {
    struct Case {
        const char* what;
        // Wrapped in a function so that the registration runs inside the loop, after that case's
        // capture has been set up, and not while the table is built.
        std::function<void()> register_it;
    };
    const Case cases[] = {
        {"dotted name", [] { RegisterType<DottedName>(); }},
        {"second base", [] { RegisterType<SecondBase>(); }},
        {"repeated field", [] { RegisterType<RepeatedField>(); }},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the counts separate: exactly one error per mistake,
        // with none carried over from the case before.
        testing_support::LogCapture log;
        c.register_it();
        EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1) << c.what;
    }
    // What remains after each mistake: the dotted name is not findable, the first of the two bases
    // is kept, and the repeated field is stored once.
    EXPECT_EQ(FindType("test.Dotted"), nullptr);
    EXPECT_EQ(TypeOf<SecondBase>().BaseType(), &TypeOf<SecondLevel>());
    EXPECT_EQ(TypeOf<RepeatedField>().Fields().size(), 1u);
}

TEST(reflect_registry, DerivedTypesListsRegisteredDescendantsInRegistrationOrder) {
    // Leaf is registered last, after Sibling, so that registration order differs from a
    // depth-first walk of the class tree.
    engine::RegisterTypes<Mid, Stray, Sibling, Leaf>();
    // Creates a description for Unlisted, so its absence from the lists below is not merely
    // because the type was never used.
    TypeOf<Unlisted>();

    auto names = [](const std::vector<const TypeInfo*>& types) {
        std::vector<std::string> out;
        for (const auto* t : types)
            out.emplace_back(t->Name());
        return out;
    };
    // Indirect descendants are included, unrelated Stray is not, and Root does not list itself. A
    // depth-first walk would give Mid, Leaf, Sibling instead.
    EXPECT_EQ(names(engine::DerivedTypes(TypeOf<Root>())),
              (std::vector<std::string>{"Mid", "Sibling", "Leaf"}));
    EXPECT_EQ(names(engine::DerivedTypes(TypeOf<Mid>())), (std::vector<std::string>{"Leaf"}));
    EXPECT_TRUE(engine::DerivedTypes(TypeOf<Leaf>()).empty());

    EXPECT_TRUE(TypeOf<Leaf>().IsA<Root>());
    // IsA is reflexive: a type counts as itself, although DerivedTypes leaves the type itself out.
    EXPECT_TRUE(TypeOf<Leaf>().IsA<Leaf>());
    EXPECT_FALSE(TypeOf<Root>().IsA<Leaf>());
    EXPECT_FALSE(TypeOf<Sibling>().IsA<Mid>());
    EXPECT_FALSE(TypeOf<Unlisted>().IsA<Root>());  // without a registration it has no base
}

TEST(reflect_registry, FactoryCreatesTheTypeAndHandsItOutAsABase) {
    const TypeInfo& info = TypeOf<Spawnable>();
    ASSERT_TRUE(info.CanCreate());
    void* raw = info.Create();
    ASSERT_NE(raw, nullptr);
    // Create returns the address of the complete object as void*, so the only valid first cast is
    // to Spawnable*. Casting raw straight to Creature* would skip the offset and point into the
    // Stats part.
    auto* spawned = static_cast<Spawnable*>(raw);
    EXPECT_EQ(spawned->hp, 100);
    // Precondition of the next part: the Creature part does not start the object.
    ASSERT_NE(static_cast<void*>(static_cast<Creature*>(spawned)), raw);
    // Destroy takes the same untyped address that Create returned, not a pointer to a base part.
    info.Destroy(raw);

    // CreateAs has to move the pointer to the Creature part. Id() returning 2 shows that the
    // override is reached through it, and hp being 100 shows that the cast back lands on the start
    // of the object.
    std::unique_ptr<Creature> creature = info.CreateAs<Creature>();
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->Id(), 2);
    EXPECT_EQ(static_cast<Spawnable*>(creature.get())->hp, 100);

    EXPECT_EQ(info.CreateAs<Stats>(), nullptr);     // a C++ base, not the registered one
    EXPECT_EQ(info.CreateAs<Abstract>(), nullptr);  // unrelated
    EXPECT_NE(info.CreateAs<Spawnable>(), nullptr);
}

TEST(reflect_registry, CreatingThroughABaseWithoutVirtualDestructorIsRefused) {
    // PlainDerived and PlainBase can both be default constructed and neither calls Factory, so the
    // difference lies in the requested pointer type. Asking for the exact type works because
    // deletion then goes through the object's own type.
    EXPECT_EQ(TypeOf<PlainDerived>().CreateAs<PlainBase>(), nullptr);
    auto base = TypeOf<PlainBase>().CreateAs<PlainBase>();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->x, 3);
}

TEST(reflect_registry, FactoryFunctionAndTypesThatCannotBeCreated) {
    const TypeInfo& needs_args = TypeOf<NeedsArgs>();
    // Being default constructible and being creatable are separate properties: the factory
    // function provides the second without the first.
    EXPECT_FALSE(needs_args.IsDefaultConstructible());
    ASSERT_TRUE(needs_args.CanCreate());
    auto made = needs_args.CreateAs<NeedsArgs>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->value, 42);

    EXPECT_FALSE(TypeOf<Abstract>().CanCreate());
    // Creation that is impossible is reported by a null result, both untyped and typed, so callers
    // must check the pointer.
    EXPECT_EQ(TypeOf<Abstract>().Create(), nullptr);
    EXPECT_EQ(TypeOf<Abstract>().CreateAs<Abstract>(), nullptr);

    void* text = TypeOf<std::string>().Create();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(static_cast<std::string*>(text)->empty());
    // The object is held as void*, which cannot be deleted directly, so Destroy has to run the
    // string's destructor.
    TypeOf<std::string>().Destroy(text);
}

TEST(reflect_registry, UnregisteredTypesGetAMinimalDescription) {
    struct Case {
        const char* what;
        const TypeInfo* type;
        TypeKind kind;
        std::size_t size;
    };
    // char and long double are C++ types distinct from the registered int8, uint8 and double, so
    // they get a kind and size but no registration. Void and function types have no sizeof and
    // report 0. A function pointer counts as Other, not Pointer. The array's size covers all its
    // elements: 12 bytes where int takes 4.
    const Case cases[] = {
        {"struct", &TypeOf<Unregistered>(), TypeKind::Class, sizeof(Unregistered)},
        {"char", &TypeOf<char>(), TypeKind::Int, 1},
        {"long double", &TypeOf<long double>(), TypeKind::Float, sizeof(long double)},
        {"void", &TypeOf<void>(), TypeKind::Void, 0},
        {"void*", &TypeOf<void*>(), TypeKind::Pointer, sizeof(void*)},
        {"C array", &TypeOf<int[3]>(), TypeKind::Other, 3 * sizeof(int)},
        {"function pointer", &TypeOf<int (*)(int)>(), TypeKind::Other, sizeof(int (*)(int))},
        {"function", &TypeOf<int(int)>(), TypeKind::Other, 0},
        {"member pointer", &TypeOf<int Unregistered::*>(), TypeKind::Other,
         sizeof(int Unregistered::*)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type->Kind(), c.kind) << c.what;
        EXPECT_EQ(c.type->Size(), c.size) << c.what;
        EXPECT_FALSE(c.type->IsRegistered()) << c.what;
        EXPECT_TRUE(c.type->Fields().empty()) << c.what;
    }
    EXPECT_EQ(TypeOf<void*>().PointeeType(), &TypeOf<void>());

    const TypeInfo& unregistered = TypeOf<Unregistered>();
    EXPECT_EQ(unregistered.Name(), "Unregistered");
    EXPECT_EQ(unregistered.Namespace(), "registry_test");
    // Asking TypeOf for a description does not enter the type into the registry, so the name it
    // reports cannot be looked up.
    EXPECT_EQ(FindType("registry_test.Unregistered"), nullptr);
    EXPECT_TRUE(unregistered.IsDefaultConstructible());
}

TEST(reflect_registry, NamesDefaultToTheCppName) {
    const TypeInfo& gadget = RegisterType<inner::Gadget>();
    EXPECT_EQ(gadget.Name(), "Gadget");
    // The C++ scope registry_test::inner becomes a namespace joined with dots, while CppName keeps
    // the double colons.
    EXPECT_EQ(gadget.Namespace(), "registry_test.inner");
    EXPECT_EQ(FindType("registry_test.inner.Gadget"), &gadget);
    EXPECT_EQ(gadget.CppName(), "registry_test::inner::Gadget");
}

TEST(reflect_registry, PrivateReflectWorksForFriendsOfReflectAccess) {
    const TypeInfo& info = RegisterType<Secretive>();
    EXPECT_TRUE(info.IsRegistered());
    EXPECT_EQ(FindType("test.registry.Secretive"), &info);
}

TEST(reflect_registry, ConcurrentFirstUseSeesOneCompleteDescription) {
    constexpr int kThreads = 8;
    // Holds every thread until all eight have arrived, so that their first calls to
    // TypeOf<Threaded> overlap as far as possible. This works only while no other test uses
    // Threaded earlier.
    std::latch start(kThreads);
    // The result vectors get their full size up front, so each thread writes only its own slot and
    // needs no lock.
    std::vector<const TypeInfo*> seen(kThreads);
    std::vector<std::size_t> field_counts(kThreads);
    std::vector<std::size_t> element_field_counts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop variable changes while the threads run.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            const TypeInfo& info = TypeOf<Threaded>();
            seen[i] = &info;
            field_counts[i] = info.Fields().size();
            // Goes from the items field to its vector type and on to the element type
            // ThreadedBase, which must be complete by then as well.
            element_field_counts[i] =
                info.FindField("items")->Type().ElementType()->Fields().size();
        });
    }
    for (auto& t : threads)
        t.join();
    // Runs after all joins. Three fields are the inherited a and b plus items; two are those of
    // ThreadedBase. A thread that saw a half-built description would have recorded fewer.
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(seen[i], &TypeOf<Threaded>());
        EXPECT_EQ(field_counts[i], 3u);
        EXPECT_EQ(element_field_counts[i], 2u);
    }
}

}  // namespace registry_test
