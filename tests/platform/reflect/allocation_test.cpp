/*
 * Checks that walking a reflected type's members, and moving trivial values through its reflected
 * fields and properties, leaves the allocation count unchanged. The fixture describes the types
 * first, and each test then takes the count, does its work and compares. The last test copies a
 * long string to prove that the counter moves at all.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/reflect/reflect.h"

#include "support/allocation_counter.h"

namespace allocation_test {

using engine::InstanceRef;
using engine::TypeBuilder;
using engine::TypeOf;

struct Bindable {};

struct Body {
    float mass = 1;
    static void Reflect(TypeBuilder<Body>& t) {
        t.Name("Body").Namespace("test.allocation").Field("mass", &Body::mass);
    }
};

// Body has no virtual functions but Kart does, so in common ABIs the vtable pointer comes first
// and the Body part sits at a nonzero offset. Reaching mass through Kart's description has to
// allow for that.
struct Kart : Body {
    virtual ~Kart() = default;
    float GetThrottle() const { return throttle_; }
    void SetThrottle(float v) { throttle_ = v; }
    void Boost() {}

    float throttle_ = 0;
    std::int32_t lap = 0;
    // The length matters: CounterSeesStringCopies relies on a copy of this text needing heap
    // memory.
    std::string label = "a label long enough not to fit in the small string buffer";

    static void Reflect(TypeBuilder<Kart>& t) {
        t.Name("Kart").Namespace("test.allocation").Base<Body>();
        t.Field("lap", &Kart::lap).Field("label", &Kart::label);
        t.Property("Throttle", &Kart::GetThrottle, &Kart::SetThrottle).Marker<Bindable>();
        t.Method("Boost", &Kart::Boost).Marker<Bindable>();
    }
};

class reflect_allocation : public ::testing::Test {
protected:
    void SetUp() override {
        // Done before a test takes its count, so that work on first use of a type stays out of the
        // measured span.
        engine::RegisterType<Kart>();
        TypeOf<Bindable>();
        TypeOf<float>();
    }
    std::int64_t Allocations() const {
        return static_cast<std::int64_t>(testing_support::AllocationCount());
    }
};

TEST_F(reflect_allocation, EnumeratingMembersDoesNotAllocate) {
    const std::int64_t before = Allocations();
    const auto& info = TypeOf<Kart>();
    // Summing the results gives every loop and lookup an effect, and the final check that the sum
    // is above zero shows that members were really visited.
    std::size_t seen = 0;
    for (const auto* f : info.Fields())
        seen += f->Name().size();
    for (const auto* p : info.Properties())
        seen += p->HasMarker<Bindable>() ? 1 : 0;
    for (const auto* m : info.Methods())
        seen += m->Parameters().size() + m->Markers().size();
    seen += info.FindField("label") != nullptr;
    seen += info.FindMethod("Boost") != nullptr;
    seen += info.IsA(TypeOf<Body>());
    EXPECT_EQ(Allocations(), before);
    EXPECT_GT(seen, 0u);
}

TEST_F(reflect_allocation, TrivialValuesMoveWithoutAllocating) {
    Kart kart;
    const auto& info = TypeOf<Kart>();
    const auto* throttle = info.FindProperty("Throttle");
    const auto* mass = info.FindField("mass");
    const auto* lap = info.FindField("lap");

    const std::int64_t before = Allocations();
    const float in = 0.5f;
    float out = 0;
    // Results gather in one bool, so that no test assertion runs between the two counts. The
    // untyped pair moves 0.5 in and out through pointers, then the typed pair does the same with
    // 0.75.
    bool ok = throttle->Set(&kart, &in) && throttle->Get(&kart, &out);
    ok = ok && throttle->SetAs(InstanceRef::Of(kart), 0.75f);
    const std::optional<float> typed = throttle->GetAs<float>(InstanceRef::Of(kart));
    *static_cast<float*>(mass->Address(InstanceRef::Of(kart))) = 3;
    ok = ok && lap->Type().WriteInteger(lap->Address(static_cast<void*>(&kart)), 4);
    EXPECT_EQ(Allocations(), before);

    EXPECT_TRUE(ok);
    EXPECT_EQ(out, 0.5f);
    EXPECT_EQ(typed, 0.75f);
    EXPECT_EQ(kart.mass, 3.0f);
    EXPECT_EQ(kart.lap, 4);
}

// Guards the test itself: the counter does see allocations.
TEST_F(reflect_allocation, CounterSeesStringCopies) {
    Kart kart;
    const std::int64_t before = Allocations();
    std::string copy = *static_cast<const std::string*>(
        TypeOf<Kart>().FindField("label")->Address(static_cast<const void*>(&kart)));
    EXPECT_GT(Allocations(), before);
    EXPECT_EQ(copy, kart.label);
}

}  // namespace allocation_test
