// Built with -fno-rtti together with the reflection sources: the registry must not need typeid
// or dynamic_cast, also for polymorphic types.
#if defined(__GXX_RTTI) || defined(__cpp_rtti)
#error "this test must be compiled with -fno-rtti"
#endif

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/reflect/reflect.h"

namespace no_rtti_test {

using engine::InstanceRef;
using engine::TypeBuilder;
using engine::TypeOf;

struct Bindable {};

// Has no virtual functions, so in the polymorphic Pickup it lies behind the vtable pointer and its
// address differs from the object's.
struct Identity {
    std::string id = "none";
    static void Reflect(TypeBuilder<Identity>& t) {
        t.Name("Identity").Namespace("test.nortti").Field("id", &Identity::id);
    }
};

class Pickup : public Identity {
public:
    virtual ~Pickup() = default;
    virtual int Points() const { return 10; }
    // Points is virtual, so the same reflected method adds 10 per time on a Pickup but 25 on a
    // Coin.
    int Collect(int times) { return collected_ += times * Points(); }
    int collected_ = 0;

    static void Reflect(TypeBuilder<Pickup>& t) {
        t.Name("Pickup").Namespace("test.nortti").Base<Identity>();
        t.Method("Collect", &Pickup::Collect).Marker<Bindable>();
        t.ReadOnlyProperty("Collected", [](const Pickup& p) { return p.collected_; });
    }
};

// Registers only its name and base. The id field, Collect and Collected all reach it by
// inheritance.
class Coin : public Pickup {
public:
    int Points() const override { return 25; }
    static void Reflect(TypeBuilder<Coin>& t) {
        t.Name("Coin").Namespace("test.nortti").Base<Pickup>();
    }
};

TEST(reflect_nortti, PolymorphicHierarchyWorksWithoutRtti) {
    // Comes before the search by name, so that Coin is known when FindType looks for it.
    engine::RegisterType<Coin>();
    const engine::TypeInfo* coin_type = engine::FindType("test.nortti.Coin");
    ASSERT_EQ(coin_type, &TypeOf<Coin>());
    ASSERT_TRUE(coin_type->IsA<Identity>());

    std::unique_ptr<Pickup> made = coin_type->CreateAs<Pickup>();
    ASSERT_NE(made, nullptr);
    // The value 25 proves that a real Coin was created behind the Pickup pointer. Its deletion
    // through that pointer relies on Pickup's virtual destructor.
    EXPECT_EQ(made->Points(), 25);

    Coin coin;
    ASSERT_NE(static_cast<void*>(static_cast<Identity*>(&coin)), static_cast<void*>(&coin));
    *static_cast<std::string*>(coin_type->FindField("id")->Address(InstanceRef::Of(coin))) = "c1";
    EXPECT_EQ(coin.id, "c1");

    std::function<int(int)> collect;
    ASSERT_TRUE(coin_type->FindMethod("Collect")->MakeCallback(InstanceRef::Of(coin), collect));
    // Two times 25 points; the property read below sees the same total on the same object.
    EXPECT_EQ(collect(2), 50);
    EXPECT_TRUE(coin_type->FindMethod("Collect")->HasMarker<Bindable>());
    EXPECT_EQ(coin_type->FindProperty("Collected")->GetAs<int>(InstanceRef::Of(coin)), 50);
    // Indirect descendants count: Pickup derives from Identity directly, Coin through Pickup.
    EXPECT_EQ(engine::DerivedTypes(TypeOf<Identity>()).size(), 2u);
}

}  // namespace no_rtti_test
