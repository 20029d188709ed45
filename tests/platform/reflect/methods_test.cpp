/*
 * Checks that reflected member functions can be found, described and called. There are two ways to
 * call: MakeCallback fills a std::function of the exact signature, and Invoke takes the instance,
 * an array of pointers to the arguments and a place for the result. Controller registers methods
 * that differ in how they pass and return values, and inherits two more from Counter, whose part
 * lies at another address. The tests look methods up through Find and then compare the effect on a
 * local Controller. A callback works on the object it was bound to, so that object has to outlive
 * its calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/reflect.h"

namespace methods_test {

using engine::InstanceRef;
using engine::MethodInfo;
using engine::Passing;
using engine::TypeBuilder;
using engine::TypeOf;

// Carries no data; its type alone is the tag that HasMarker asks for.
struct UIBindableMethodAttribute {};

// Counts copies, to show which calls copy their by-value arguments.
struct Tracker {
    Tracker() = default;
    // The count travels with the value: a copy holds one more than its source, while a move passes
    // the number on unchanged. Reading it at the destination tells how many copies were made on
    // the way.
    Tracker(const Tracker& other) : copies(other.copies + 1) {}
    Tracker(Tracker&& other) noexcept : copies(other.copies) {}
    Tracker& operator=(const Tracker&) = default;
    int copies = 0;
};

// No virtuals: in Controller it follows the vtable pointer.
class Counter {
public:
    void Add(std::int32_t n) { total_ += n; }
    std::int32_t Total() const { return total_; }

    std::int32_t total_ = 0;

    static void Reflect(TypeBuilder<Counter>& t) {
        t.Name("Counter").Namespace("test.methods");
        // A marker belongs to the method registered just before it, so "Total" below stays
        // unmarked.
        t.Method("Add", &Counter::Add).Marker<UIBindableMethodAttribute>();
        t.Method("Total", &Counter::Total);
    }
};

class Controller : public Counter {
public:
    virtual ~Controller() = default;

    void Start() { ++starts_; }
    float Scale(float v) const { return v * factor_; }
    std::int32_t Sum(std::int32_t a, std::int32_t b) { return a + b; }
    void Rename(const std::string& name) { name_ = name; }
    // A const method that still writes through its parameter: constness of the method and the way
    // an argument is passed are recorded separately.
    void Fill(std::string& out) const { out = "filled:" + name_; }
    std::string Describe(std::int32_t level) const { return name_ + "#" + std::to_string(level); }
    const std::string& NameRef() const { return name_; }
    void Take(std::string&& s) { taken_ = std::move(s); }
    void Adopt(std::unique_ptr<int> p) { adopted_ = std::move(p); }
    void Tune(std::int32_t v) { tuned_int_ = v; }
    void Tune(float v) { tuned_float_ = v; }
    bool Ready() const noexcept { return starts_ > 0; }
    // Records the count of its own parameter, so copies made before the body runs are included.
    void Keep(Tracker t) { kept_copies_ = t.copies; }

    int starts_ = 0;
    float factor_ = 2;
    std::string name_ = "ctl";
    std::string taken_;
    std::unique_ptr<int> adopted_;
    std::int32_t tuned_int_ = 0;
    float tuned_float_ = 0;
    // The value -1 means Keep has not run, which sets it apart from a run that made 0 copies.
    int kept_copies_ = -1;

    static void Reflect(TypeBuilder<Controller>& t) {
        t.Name("Controller").Namespace("test.methods").Base<Counter>();
        t.Method("Start", &Controller::Start).Marker<UIBindableMethodAttribute>();
        t.Method("Scale", &Controller::Scale);
        t.Method("Sum", &Controller::Sum).Marker<UIBindableMethodAttribute>();
        t.Method("Rename", &Controller::Rename);
        t.Method("Fill", &Controller::Fill);
        t.Method("Describe", &Controller::Describe);
        t.Method("NameRef", &Controller::NameRef);
        t.Method("Take", &Controller::Take);
        t.Method("Adopt", &Controller::Adopt);
        // The name alone is ambiguous between the two overloads, so each cast selects one. The
        // order matters as well, because FindMethod returns the one registered first.
        t.Method("Tune", static_cast<void (Controller::*)(std::int32_t)>(&Controller::Tune));
        t.Method("Tune", static_cast<void (Controller::*)(float)>(&Controller::Tune));
        t.Method("Ready", &Controller::Ready);
        t.Method("Keep", &Controller::Keep);
    }
};

// Searches the methods Controller inherits too, so "Add" and "Total" of Counter are found. The
// name has to be a registered one; for "Tune" this yields the int32 overload.
const MethodInfo& Find(const char* name) {
    const MethodInfo* m = TypeOf<Controller>().FindMethod(name);
    EXPECT_NE(m, nullptr) << name;
    return *m;
}

// Asks for a callback of signature R(A...); it must be handed out exactly when Matches agrees.
template <class R, class... A>
bool TryCallback(const MethodInfo& m) {
    // The object lives only as long as this call, which is enough because the callback is made but
    // not called.
    Controller c;
    std::function<R(A...)> f;
    const bool made = m.MakeCallback(InstanceRef::Of(c), f);
    // Matches answers the same question from the signature alone, without an instance, and the two
    // answers must agree. The function starts empty, so it holds a target exactly when a callback
    // was made.
    const bool matches = m.Matches<R, A...>();
    EXPECT_EQ(made, matches) << m.Name();
    EXPECT_EQ(made, static_cast<bool>(f)) << m.Name();
    return made;
}

TEST(reflect_methods, CallbacksNeedTheExactSignature) {
    struct Case {
        const char* method;
        const char* signature;
        // Each instantiation of TryCallback has this same function type, whatever signature it
        // tries, which lets different signatures share one table.
        bool (*attempt)(const MethodInfo&);
        bool expected;
    };
    // No conversion is accepted, not even one a std::function could make by itself, such as
    // passing an int32 to a float parameter. The result type, the number of arguments and the kind
    // of reference all have to agree, so "Rename" takes const string& but neither string nor
    // string&.
    const Case cases[] = {
        {"Scale", "float(float)", &TryCallback<float, float>, true},
        {"Scale", "float(int32)", &TryCallback<float, std::int32_t>, false},
        {"Scale", "double(float)", &TryCallback<double, float>, false},
        {"Scale", "void(float)", &TryCallback<void, float>, false},
        {"Scale", "float(const float&)", &TryCallback<float, const float&>, false},
        {"Scale", "float()", &TryCallback<float>, false},
        {"Scale", "float(float, float)", &TryCallback<float, float, float>, false},
        {"Sum", "int32(int32, int32)", &TryCallback<std::int32_t, std::int32_t, std::int32_t>,
         true},
        {"Sum", "int64(int32, int32)", &TryCallback<std::int64_t, std::int32_t, std::int32_t>,
         false},
        {"Sum", "int32(int32, uint32)", &TryCallback<std::int32_t, std::int32_t, std::uint32_t>,
         false},
        {"Rename", "void(const string&)", &TryCallback<void, const std::string&>, true},
        {"Rename", "void(string)", &TryCallback<void, std::string>, false},
        {"Rename", "void(string&)", &TryCallback<void, std::string&>, false},
        {"Fill", "void(string&)", &TryCallback<void, std::string&>, true},
        {"Fill", "void(const string&)", &TryCallback<void, const std::string&>, false},
        {"Take", "void(string&&)", &TryCallback<void, std::string&&>, true},
        {"Take", "void(string)", &TryCallback<void, std::string>, false},
        {"NameRef", "const string&()", &TryCallback<const std::string&>, true},
        {"NameRef", "string()", &TryCallback<std::string>, false},
        {"Describe", "string(int32)", &TryCallback<std::string, std::int32_t>, true},
        {"Describe", "const string&(int32)", &TryCallback<const std::string&, std::int32_t>, false},
        {"Start", "void()", &TryCallback<void>, true},
        {"Start", "bool()", &TryCallback<bool>, false},
        {"Ready", "bool()", &TryCallback<bool>, true},
        {"Add", "void(int32)", &TryCallback<void, std::int32_t>, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.attempt(Find(c.method)), c.expected) << c.method << " as " << c.signature;
    }
}

TEST(reflect_methods, RejectedCallbackLeavesTheFunctionAlone) {
    Controller c;
    // The target set beforehand returns -1. A callback to Scale would give 3 * 2 = 6, so the
    // result below shows that the old target is still in place.
    std::function<float(std::int32_t)> f = [](std::int32_t) { return -1.0f; };
    EXPECT_FALSE(Find("Scale").MakeCallback(InstanceRef::Of(c), f));
    ASSERT_TRUE(f);
    EXPECT_EQ(f(3), -1.0f);
}

TEST(reflect_methods, CallbacksCallTheMethodOnTheBoundInstance) {
    Controller c;
    std::function<float(float)> scale;
    ASSERT_TRUE(Find("Scale").MakeCallback(InstanceRef::Of(c), scale));
    // Changed after binding on purpose. The callback uses the live object and gives 1.5 * 3 = 4.5;
    // a copy taken at binding would still have the factor 2 and give 3.
    c.factor_ = 3;
    EXPECT_EQ(scale(1.5f), 4.5f);

    std::function<void()> start;
    // A bare pointer is enough here because Start is declared by Controller itself, so &c already
    // is the address the method needs.
    ASSERT_TRUE(Find("Start").MakeCallback(static_cast<void*>(&c), start));
    start();
    start();
    EXPECT_EQ(c.starts_, 2);

    std::function<std::string(std::int32_t)> describe;
    ASSERT_TRUE(Find("Describe").MakeCallback(InstanceRef::Of(c), describe));
    EXPECT_EQ(describe(7), "ctl#7");

    std::function<const std::string&()> name_ref;
    ASSERT_TRUE(Find("NameRef").MakeCallback(InstanceRef::Of(c), name_ref));
    EXPECT_EQ(&name_ref(), &c.name_);  // the reference itself, not a copy

    std::function<void(std::string&)> fill;
    ASSERT_TRUE(Find("Fill").MakeCallback(InstanceRef::Of(c), fill));
    std::string out;
    fill(out);
    EXPECT_EQ(out, "filled:ctl");

    std::function<void(std::string &&)> take;
    ASSERT_TRUE(Find("Take").MakeCallback(InstanceRef::Of(c), take));
    std::string moved = "a string long enough to live on the heap";
    take(std::move(moved));
    EXPECT_EQ(c.taken_, "a string long enough to live on the heap");

    // A unique_ptr cannot be copied, so this works only if the callback moves the argument all the
    // way into Adopt.
    std::function<void(std::unique_ptr<int>)> adopt;
    ASSERT_TRUE(Find("Adopt").MakeCallback(InstanceRef::Of(c), adopt));
    adopt(std::make_unique<int>(11));
    ASSERT_TRUE(c.adopted_);
    EXPECT_EQ(*c.adopted_, 11);
}

TEST(reflect_methods, ByValueArgumentsAreCopiedOnlyByTypeErasedInvoke) {
    Controller c;
    std::function<void(Tracker)> keep;
    ASSERT_TRUE(Find("Keep").MakeCallback(InstanceRef::Of(c), keep));
    // The temporary starts at 0 copies and is only moved from there on, so Keep sees 0.
    keep(Tracker());
    EXPECT_EQ(c.kept_copies_, 0);  // the callback moves its own argument on

    Tracker tracker;
    void* args[] = {&tracker};
    // Invoke sees just a pointer to the caller's object and has to copy it to fill a by-value
    // parameter. That one copy turns 0 into 1.
    ASSERT_TRUE(Find("Keep").Invoke(&c, args, nullptr));
    EXPECT_EQ(c.kept_copies_, 1);  // the caller's value is left intact
}

TEST(reflect_methods, InheritedMethodRunsOnTheBasePartOfTheObject) {
    Controller c;
    // Without different addresses this test would pass even if the pointer were never adjusted to
    // the Counter part.
    ASSERT_NE(static_cast<void*>(static_cast<Counter*>(&c)), static_cast<void*>(&c));
    const MethodInfo& add = Find("Add");
    EXPECT_EQ(&add.DeclaringType(), &TypeOf<Counter>());

    std::function<void(std::int32_t)> f;
    ASSERT_TRUE(add.MakeCallback(InstanceRef::Of(c), f));
    f(5);
    f(6);
    EXPECT_EQ(c.Total(), 11);

    std::int32_t total = 0;
    // A method without parameters accepts a null argument array.
    ASSERT_TRUE(Find("Total").Invoke(InstanceRef::Of(c), nullptr, &total));
    EXPECT_EQ(total, 11);

    std::string unrelated;
    // A string is neither a Counter nor derived from one, so there is no part of it to bind to.
    EXPECT_FALSE(add.MakeCallback(InstanceRef::Of(unrelated), f));
    EXPECT_FALSE(add.Invoke(InstanceRef::Of(unrelated), nullptr, nullptr));
}

TEST(reflect_methods, TypeErasedInvokeCopiesBindsAndMovesArguments) {
    Controller c;
    std::int32_t a = 20, b = 22, sum = 0;
    // Each entry points to an object of the parameter's type, in parameter order. The result is
    // written to an object the caller provides.
    void* sum_args[] = {&a, &b};
    ASSERT_TRUE(Find("Sum").Invoke(&c, sum_args, &sum));
    EXPECT_EQ(sum, 42);
    EXPECT_TRUE(Find("Sum").Invoke(&c, sum_args, nullptr));  // result dropped

    std::string name = "renamed";
    void* rename_args[] = {&name};
    ASSERT_TRUE(Find("Rename").Invoke(&c, rename_args, nullptr));
    EXPECT_EQ(c.name_, "renamed");

    std::string filled;
    void* fill_args[] = {&filled};
    ASSERT_TRUE(Find("Fill").Invoke(&c, fill_args, nullptr));
    // The calls build on each other: "renamed" was stored by the Rename call above, and Describe
    // uses it again below.
    EXPECT_EQ(filled, "filled:renamed");

    // The result object already holds a value, which the returned string must replace.
    std::string described = "old";
    std::int32_t level = 3;
    void* describe_args[] = {&level};
    ASSERT_TRUE(Find("Describe").Invoke(&c, describe_args, &described));
    EXPECT_EQ(described, "renamed#3");

    auto owned = std::make_unique<int>(5);
    void* adopt_args[] = {&owned};
    ASSERT_TRUE(Find("Adopt").Invoke(&c, adopt_args, nullptr));
    EXPECT_EQ(owned, nullptr);  // not copyable, so moved from
    ASSERT_TRUE(c.adopted_);
    EXPECT_EQ(*c.adopted_, 5);

    bool ready = false;
    ASSERT_TRUE(Find("Ready").Invoke(&c, nullptr, &ready));
    EXPECT_FALSE(ready);
}

TEST(reflect_methods, InvokeWithoutInstanceOrArgumentsDoesNotCall) {
    Controller c;
    std::int32_t a = 1;
    // One null entry is enough to refuse the call, as is a missing array when the method takes
    // parameters.
    void* missing_second[] = {&a, nullptr};
    std::int32_t sum = -1;
    EXPECT_FALSE(Find("Sum").Invoke(&c, missing_second, &sum));
    EXPECT_FALSE(Find("Sum").Invoke(&c, nullptr, &sum));
    // Still the starting value: a refused call writes no result.
    EXPECT_EQ(sum, -1);
    EXPECT_FALSE(Find("Start").Invoke(static_cast<void*>(nullptr), nullptr, nullptr));
    EXPECT_EQ(c.starts_, 0);
    std::function<void()> f;
    EXPECT_FALSE(Find("Start").MakeCallback(static_cast<void*>(nullptr), f));
}

TEST(reflect_methods, SignatureIsDescribedParameterByParameter) {
    const MethodInfo& rename = Find("Rename");
    ASSERT_EQ(rename.Parameters().size(), 1u);
    // The type is recorded without const and reference; how the argument is passed is kept beside
    // it. Together they describe const std::string&.
    EXPECT_EQ(rename.Parameters()[0].type, &TypeOf<std::string>());
    EXPECT_EQ(rename.Parameters()[0].passing, Passing::ConstRef);
    EXPECT_EQ(&rename.ReturnType(), &TypeOf<void>());
    EXPECT_FALSE(rename.IsConst());

    const MethodInfo& sum = Find("Sum");
    ASSERT_EQ(sum.Parameters().size(), 2u);
    EXPECT_EQ(sum.Parameters()[1].type, &TypeOf<std::int32_t>());
    EXPECT_EQ(sum.Parameters()[1].passing, Passing::Value);

    EXPECT_EQ(Find("Fill").Parameters()[0].passing, Passing::Ref);
    EXPECT_TRUE(Find("Fill").IsConst());
    EXPECT_EQ(Find("Take").Parameters()[0].passing, Passing::RValueRef);
    EXPECT_EQ(Find("NameRef").ReturnPassing(), Passing::ConstRef);
    EXPECT_EQ(&Find("NameRef").ReturnType(), &TypeOf<std::string>());
    EXPECT_TRUE(Find("Ready").IsConst());
}

TEST(reflect_methods, OverloadsAreListedAndPickedBySignature) {
    const auto& info = TypeOf<Controller>();
    std::vector<const MethodInfo*> tunes;
    for (const auto* m : info.Methods()) {
        if (m->Name() == "Tune")
            tunes.push_back(m);
    }
    ASSERT_EQ(tunes.size(), 2u);
    EXPECT_EQ(info.FindMethod("Tune"), tunes[0]);  // the first declared

    Controller c;
    // Offers the same void(float) function to both overloads. The int32 one refuses, so only the
    // float overload is called and tuned_int_ stays 0.
    for (const auto* m : tunes) {
        std::function<void(float)> f;
        if (m->MakeCallback(InstanceRef::Of(c), f))
            f(2.5f);
    }
    EXPECT_EQ(c.tuned_float_, 2.5f);
    EXPECT_EQ(c.tuned_int_, 0);
}

TEST(reflect_methods, MarkedMethodsIncludeInheritedOnesInOrder) {
    std::vector<std::string> marked;
    for (const auto* m : TypeOf<Controller>().Methods()) {
        if (m->HasMarker<UIBindableMethodAttribute>())
            marked.emplace_back(m->Name());
    }
    // "Add" leads because the base's methods are listed before Controller's own; the other two
    // follow in order of registration.
    EXPECT_EQ(marked, (std::vector<std::string>{"Add", "Start", "Sum"}));
    // Both Tune overloads count, which makes 13, and the two methods of Counter bring the full
    // list to 15. Registering another method means changing these numbers.
    EXPECT_EQ(TypeOf<Controller>().OwnMethods().size(), 13u);
    EXPECT_EQ(TypeOf<Controller>().Methods().size(), 15u);
}

}  // namespace methods_test
