/*
 * Checks reflected properties, which are values read and written through accessors instead of
 * plain addresses. Dashboard registers one property for each accepted form of accessor and
 * inherits another from Gauge, and the tests compare what Get, Set, GetAs and SetAs do with the
 * state of a local object. Access that is missing, mistyped or aimed at an unrelated object must
 * be refused without changing anything. The remaining tests cover markers, which attach to the
 * property registered just before them, and a name registered twice.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/reflect/reflect.h"
#include "support/log_capture.h"

namespace properties_test {

using engine::InstanceRef;
using engine::TypeBuilder;
using engine::TypeOf;

// These three are empty tags; they matter only through their type.
struct UIBindablePropertyAttribute {};
struct SavedAttribute {};
struct HiddenAttribute {};

// No virtuals, so in Dashboard it follows the vtable pointer.
struct Gauge {
    float needle = 0;
    float GetNeedle() const { return needle; }
    void SetNeedle(float v) { needle = v; }

    static void Reflect(TypeBuilder<Gauge>& t) {
        t.Name("Gauge").Namespace("test.properties");
        t.Property("Needle", &Gauge::GetNeedle, &Gauge::SetNeedle).Marker<SavedAttribute>();
    }
};

class Dashboard : public Gauge {
public:
    virtual ~Dashboard() = default;

    float GetSpeed() const { return speed_; }
    void SetSpeed(float v) { speed_ = v < 0 ? 0 : v; }  // the setter clamps
    const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& v) { title_ = v; }
    std::int32_t Odometer() const { return odometer_; }
    void SetTarget(double v) { target_ = v; }
    void Reset(std::vector<int> values) { history_ = std::move(values); }

    std::int32_t gear = 1;
    float speed_ = 0;
    std::string title_;
    std::int32_t odometer_ = 0;
    double target_ = 0;
    std::vector<int> history_;

    static void Reflect(TypeBuilder<Dashboard>& t) {
        t.Name("Dashboard").Namespace("test.properties").Base<Gauge>();
        // The doubled SavedAttribute is deliberate. The marker test expects two markers on Speed,
        // not three.
        t.Property("Speed", &Dashboard::GetSpeed, &Dashboard::SetSpeed)
            .Marker<UIBindablePropertyAttribute>()
            .Marker<SavedAttribute>()
            .Marker<SavedAttribute>();
        t.Property("Title", &Dashboard::GetTitle, &Dashboard::SetTitle)
            .Marker<UIBindablePropertyAttribute>();
        // A getter on its own makes the property readable but not writable.
        t.Property("Odometer", &Dashboard::Odometer);
        t.WriteOnlyProperty("Target", &Dashboard::SetTarget);
        // A pointer to a data member gives both kinds of access without accessor functions. The
        // next registration exposes the same member for reading only.
        t.Property("Gear", &Dashboard::gear);
        t.ReadOnlyProperty("GearShown", &Dashboard::gear);
        // Accessors may also be callables that take the object. Writing goes through SetSpeed, so
        // the clamp at zero applies to this unit as well.
        t.Property(
            "SpeedKmh", [](const Dashboard& d) { return d.speed_ * 3.6f; },
            [](Dashboard& d, float kmh) { d.SetSpeed(kmh / 3.6f); });
        t.WriteOnlyProperty("History", &Dashboard::Reset);
    }
};

// Registers one name twice; the marker after the rejected one must not land anywhere.
struct Twice {
    int a = 0;
    int b = 0;
    static void Reflect(TypeBuilder<Twice>& t) {
        t.Name("Twice").Namespace("test.properties");
        t.Property("Value", &Twice::a).Marker<SavedAttribute>();
        t.Property("Value", &Twice::b).Marker<HiddenAttribute>();
    }
};

TEST(reflect_properties, AccessorFormsGiveTheRightAccessAndValueType) {
    struct Case {
        const char* name;
        bool read;
        bool write;
        const engine::TypeInfo* type;
    };
    // Covers each property of Dashboard, the inherited Needle included, which is why the full
    // count below is 9 and the own count 8. A new registration needs a new row and new counts.
    const Case cases[] = {
        {"Speed", true, true, &TypeOf<float>()},
        {"Title", true, true, &TypeOf<std::string>()},
        {"Odometer", true, false, &TypeOf<std::int32_t>()},
        {"Target", false, true, &TypeOf<double>()},
        {"Gear", true, true, &TypeOf<std::int32_t>()},
        {"GearShown", true, false, &TypeOf<std::int32_t>()},
        {"SpeedKmh", true, true, &TypeOf<float>()},
        {"History", false, true, &TypeOf<std::vector<int>>()},
        {"Needle", true, true, &TypeOf<float>()},
    };
    const auto& info = TypeOf<Dashboard>();
    for (const Case& c : cases) {
        // Adds the property's name to any failure in this round of the loop.
        SCOPED_TRACE(c.name);
        const auto* p = info.FindProperty(c.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->CanRead(), c.read);
        EXPECT_EQ(p->CanWrite(), c.write);
        EXPECT_EQ(&p->ValueType(), c.type);
    }
    EXPECT_EQ(info.Properties().size(), 9u);
    EXPECT_EQ(info.Properties().front()->Name(), "Needle");  // the base's first
    EXPECT_EQ(info.OwnProperties().size(), 8u);
}

TEST(reflect_properties, ReadAndWriteGoThroughTheAccessors) {
    Dashboard d;
    const auto& info = TypeOf<Dashboard>();
    const auto* speed = info.FindProperty("Speed");

    // Set reads the new value through an untyped pointer, so the variable must have exactly the
    // property's value type, here float.
    const float in = 12.5f;
    ASSERT_TRUE(speed->Set(&d, &in));
    EXPECT_EQ(d.GetSpeed(), 12.5f);
    const float negative = -3;
    ASSERT_TRUE(speed->Set(&d, &negative));
    EXPECT_EQ(d.GetSpeed(), 0.0f);  // clamped: the setter ran

    d.SetSpeed(40);
    float out = 0;
    ASSERT_TRUE(speed->Get(&d, &out));
    EXPECT_EQ(out, 40.0f);
    // 40 * 3.6 = 144, and in the other direction 36 / 3.6 = 10. The factor 3.6 has no exact float
    // form, hence the comparison with tolerance.
    EXPECT_FLOAT_EQ(*info.FindProperty("SpeedKmh")->GetAs<float>(&d), 144.0f);
    ASSERT_TRUE(info.FindProperty("SpeedKmh")->SetAs(&d, 36.0f));
    EXPECT_FLOAT_EQ(d.GetSpeed(), 10.0f);

    // The type is spelled out because a string literal would otherwise not be taken as
    // std::string, and SetAs wants the exact type.
    ASSERT_TRUE(info.FindProperty("Title")->SetAs<std::string>(&d, "Lap 2"));
    EXPECT_EQ(d.GetTitle(), "Lap 2");
    EXPECT_EQ(info.FindProperty("Title")->GetAs<std::string>(&d), "Lap 2");

    ASSERT_TRUE(info.FindProperty("Gear")->SetAs<std::int32_t>(&d, 4));
    EXPECT_EQ(d.gear, 4);
    // Both properties refer to the one member gear, so the value written through "Gear" shows
    // here.
    EXPECT_EQ(info.FindProperty("GearShown")->GetAs<std::int32_t>(&d), 4);

    ASSERT_TRUE(info.FindProperty("Target")->SetAs(&d, 0.25));
    EXPECT_EQ(d.target_, 0.25);
    ASSERT_TRUE(info.FindProperty("History")->SetAs(&d, std::vector<int>{1, 2}));
    EXPECT_EQ(d.history_, (std::vector<int>{1, 2}));
}

TEST(reflect_properties, MissingAccessRefusesAndLeavesValuesAlone) {
    Dashboard d;
    d.odometer_ = 77;
    d.target_ = 1.5;
    const auto& info = TypeOf<Dashboard>();

    const std::int32_t in = 5;
    EXPECT_FALSE(info.FindProperty("Odometer")->Set(&d, &in));
    EXPECT_FALSE(info.FindProperty("GearShown")->SetAs<std::int32_t>(&d, 9));
    EXPECT_EQ(d.odometer_, 77);
    EXPECT_EQ(d.gear, 1);

    // The starting value of -1 reveals whether a refused read has touched the output.
    double out = -1;
    EXPECT_FALSE(info.FindProperty("Target")->Get(&d, &out));
    EXPECT_EQ(out, -1);
    // GetAs returns an optional, so a refusal differs from any value that could have been read.
    EXPECT_FALSE(info.FindProperty("Target")->GetAs<double>(&d).has_value());

    // Speed allows both kinds of access, so these refusals come from the null value pointer, and
    // the last one from the null object.
    EXPECT_FALSE(info.FindProperty("Speed")->Get(&d, nullptr));
    EXPECT_FALSE(info.FindProperty("Speed")->Set(&d, nullptr));
    EXPECT_FALSE(info.FindProperty("Speed")->Get(static_cast<const void*>(nullptr), &out));
}

TEST(reflect_properties, TypedAccessNeedsTheExactValueType) {
    Dashboard d;
    d.SetSpeed(8);
    const auto* speed = TypeOf<Dashboard>().FindProperty("Speed");
    EXPECT_FALSE(speed->GetAs<double>(&d).has_value());
    EXPECT_FALSE(speed->GetAs<std::int32_t>(&d).has_value());
    // A double or an int would convert to float in ordinary code, but nothing is converted here
    // and the speed stays at 8.
    EXPECT_FALSE(speed->SetAs(&d, 3.0));  // double, not float
    EXPECT_FALSE(speed->SetAs(&d, 3));
    EXPECT_EQ(d.GetSpeed(), 8.0f);
    EXPECT_EQ(speed->GetAs<float>(&d), 8.0f);
}

TEST(reflect_properties, InheritedPropertyUsesTheBasePartOfTheObject) {
    Dashboard d;
    // Makes sure the Gauge part really has its own address; otherwise a missing adjustment would
    // go unnoticed.
    ASSERT_NE(static_cast<void*>(static_cast<Gauge*>(&d)), static_cast<void*>(&d));
    const auto* needle = TypeOf<Dashboard>().FindProperty("Needle");
    EXPECT_EQ(&needle->DeclaringType(), &TypeOf<Gauge>());

    ASSERT_TRUE(needle->SetAs(InstanceRef::Of(d), 0.75f));
    EXPECT_EQ(d.needle, 0.75f);
    EXPECT_EQ(needle->GetAs<float>(InstanceRef::Of(d)), 0.75f);

    int unrelated = 0;
    // An int has no Gauge part, so the typed reference is refused for writing and for reading.
    EXPECT_FALSE(needle->SetAs(InstanceRef::Of(unrelated), 1.0f));
    EXPECT_FALSE(needle->GetAs<float>(InstanceRef::Of(unrelated)).has_value());
}

TEST(reflect_properties, MarkersAttachToTheMemberJustAdded) {
    const auto& info = TypeOf<Dashboard>();
    const auto* speed = info.FindProperty("Speed");
    EXPECT_TRUE(speed->HasMarker<UIBindablePropertyAttribute>());
    EXPECT_TRUE(speed->HasMarker<SavedAttribute>());
    EXPECT_FALSE(speed->HasMarker<HiddenAttribute>());
    EXPECT_EQ(speed->Markers().size(), 2u);  // the repeated marker is kept once
    EXPECT_FALSE(info.FindProperty("Odometer")->HasMarker<UIBindablePropertyAttribute>());
    // Markers on a property do not spread to the type that declares it.
    EXPECT_FALSE(info.HasMarker<SavedAttribute>());

    // What the UI bindings do: the bindable properties, inherited ones included.
    std::vector<std::string> bindable;
    std::vector<std::string> saved;
    for (const auto* p : info.Properties()) {
        if (p->HasMarker<UIBindablePropertyAttribute>())
            bindable.emplace_back(p->Name());
        if (p->HasMarker<SavedAttribute>())
            saved.emplace_back(p->Name());
    }
    EXPECT_EQ(bindable, (std::vector<std::string>{"Speed", "Title"}));
    // Needle comes from Gauge and is therefore listed ahead of Speed. Title is missing because it
    // carries only the bindable marker.
    EXPECT_EQ(saved, (std::vector<std::string>{"Needle", "Speed"}));
}

TEST(reflect_properties, RepeatedNameIsAnErrorAndTheFirstStays) {
    // The capture has to exist before TypeOf describes Twice, because the error is logged during
    // that description.
    testing_support::LogCapture log;
    const auto& info = TypeOf<Twice>();
    EXPECT_EQ(log.CountAt(engine::LogLevel::Error), 1);
    ASSERT_EQ(info.Properties().size(), 1u);
    Twice t;
    // Different values in the two members tell which registration survived: reading 1 means
    // "Value" still refers to a.
    t.a = 1;
    t.b = 2;
    EXPECT_EQ(info.FindProperty("Value")->GetAs<int>(&t), 1);
    EXPECT_TRUE(info.FindProperty("Value")->HasMarker<SavedAttribute>());
    // The marker that followed the rejected registration reached neither the surviving property
    // nor the type.
    EXPECT_FALSE(info.FindProperty("Value")->HasMarker<HiddenAttribute>());
    EXPECT_FALSE(info.HasMarker<HiddenAttribute>());
}

}  // namespace properties_test
