/*
 * Checks how reflected data members are listed, typed and addressed. Each sample type names
 * itself, its base and its members in a static Reflect function, and the tests reach the result
 * through TypeOf, which gives one TypeInfo per type, so types are compared by address. Plain,
 * Vehicle and Car form a chain in which the Plain part does not start where the object does, so a
 * field address computed from the wrong pointer shows up at once. Dump walks an object using
 * nothing but the reflected description, while Node, Shape and Circle cover types that refer to
 * themselves or to each other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/reflect/reflect.h"

namespace fields_test {

using engine::TypeBuilder;
using engine::TypeKind;
using engine::TypeOf;

struct Tuning {
    float grip = 1.5f;
    std::int32_t gears = 5;

    static void Reflect(TypeBuilder<Tuning>& t) {
        t.Name("Tuning").Namespace("test.fields");
        t.Field("grip", &Tuning::grip).Field("gears", &Tuning::gears);
    }
};

// No virtual functions: in the polymorphic Vehicle it sits after the vtable pointer, so a
// Vehicle* and its Plain* differ.
struct Plain {
    std::int32_t id = 0;
    std::string label;

    static void Reflect(TypeBuilder<Plain>& t) {
        t.Name("Plain").Namespace("test.fields");
        t.Field("id", &Plain::id).Field("label", &Plain::label);
    }
};

// The virtual functions have to stay here and out of Plain. The upcast test asserts that a Car and
// its Plain part have different addresses and would stop there otherwise.
class Vehicle : public Plain {
public:
    virtual ~Vehicle() = default;
    virtual int Wheels() const { return 4; }

    float mass = 0;
    Tuning tuning;
    std::vector<Tuning> presets;

    static void Reflect(TypeBuilder<Vehicle>& t) {
        t.Name("Vehicle").Namespace("test.fields").Base<Plain>();
        t.Field("mass", &Vehicle::mass);
        t.Field("tuning", &Vehicle::tuning);
        t.Field("presets", &Vehicle::presets);
    }
};

class Car : public Vehicle {
public:
    std::int32_t seats = 2;
    bool convertible = false;

    // The storage of mass ends up with two names, "mass" declared by Vehicle and "inheritedMass"
    // declared by Car, so a walk over all fields visits it twice.
    static void Reflect(TypeBuilder<Car>& t) {
        t.Name("Car").Namespace("test.fields").Base<Vehicle>();
        t.Field("seats", &Car::seats).Field("convertible", &Car::convertible);
        // A member of a base may be registered by the derived type; it is then the Car's.
        t.Field("inheritedMass", &Vehicle::mass);
    }
};

// Refers to itself by value (in a vector) and by pointer.
struct Node {
    std::string name;
    // std::vector may be declared with an element type that is still incomplete, which lets Node
    // hold its children by value inside its own definition.
    std::vector<Node> children;
    Node* parent = nullptr;

    static void Reflect(TypeBuilder<Node>& t) {
        t.Name("Node").Namespace("test.fields");
        t.Field("name", &Node::name).Field("children", &Node::children);
        t.Field("parent", &Node::parent);
    }
};

// The base's registration mentions the derived type, so the derived type is described while
// the base is still being described.
struct Circle;
// Reflect is only declared here. Its body comes after Circle, where Circle is a complete type and
// can be described in turn.
struct Shape {
    Circle* favourite = nullptr;
    float area = 0;
    static void Reflect(TypeBuilder<Shape>& t);
};
// The virtual destructor puts a vtable pointer ahead of the Shape part, so reaching area from a
// Circle needs a real pointer adjustment.
struct Circle : Shape {
    virtual ~Circle() = default;
    float radius = 0;
    static void Reflect(TypeBuilder<Circle>& t) {
        t.Name("Circle").Namespace("test.fields").Base<Shape>().Field("radius", &Circle::radius);
    }
};
void Shape::Reflect(TypeBuilder<Shape>& t) {
    t.Name("Shape").Namespace("test.fields");
    t.Field("favourite", &Shape::favourite).Field("area", &Shape::area);
}

// Has no default constructor, so a vector of it cannot create new elements on its own. It has no
// Reflect function either, yet the vector type around it can still be described.
struct NoDefault {
    explicit NoDefault(int v) : value(v) {}
    int value;
};

// Copies the names into strings in the order given, so one comparison checks content, order and
// count together.
std::vector<std::string> Names(std::span<const engine::FieldInfo* const> fields) {
    std::vector<std::string> names;
    for (const auto* f : fields)
        names.emplace_back(f->Name());
    return names;
}

// What the data-file loader does: walks an object through its fields, recursing into nested
// structs and arrays, and writes it as text.
std::string Dump(const engine::TypeInfo& type, const void* value) {
    switch (type.Kind()) {
        case TypeKind::Bool:
            return *static_cast<const bool*>(value) ? "true" : "false";
        case TypeKind::Int: {
            std::int64_t n = 0;
            // The value is widened to 64 bits, so this case needs no knowledge of the member's own
            // width.
            type.ReadInteger(value, n);
            return std::to_string(n);
        }
        case TypeKind::Float: {
            double d = 0;
            type.ReadFloat(value, d);
            // std::to_string writes six decimals, so 2.5 becomes 2.500000. The expected texts
            // below rely on that.
            return std::to_string(d);
        }
        case TypeKind::String:
            return "'" + *static_cast<const std::string*>(value) + "'";
        case TypeKind::Array: {
            std::string out = "[";
            for (std::size_t i = 0; i < type.ArraySize(value); ++i) {
                if (i)
                    out += ",";
                out += Dump(*type.ElementType(), type.ArrayElement(value, i));
            }
            return out + "]";
        }
        case TypeKind::Class: {
            std::string out = "{";
            for (const auto* f : type.Fields()) {
                // The text starts as "{", so a size above 1 means a field has already been written
                // and a comma is due.
                if (out.size() > 1)
                    out += ",";
                // A raw address passed to a field must point at the part of its declaring type.
                // For a Car, "id" needs the pointer moved to the Plain part, while "seats" is
                // declared by Car and uses the pointer as it is.
                const void* declaring = type.UpcastTo(value, f->DeclaringType());
                out += std::string(f->Name()) + ":" + Dump(f->Type(), f->Address(declaring));
            }
            return out + "}";
        }
        default:
            // Pointers end up here and are not followed, so a Node's parent prints as "?" and a
            // parent and child that refer to each other cause no endless recursion.
            return "?";
    }
}

TEST(reflect_fields, FullListHasBaseMembersFirstInDeclarationOrder) {
    const auto& car = TypeOf<Car>();
    // The root of the chain comes first: two members from Plain, three from Vehicle, then the
    // three Car registered, eight in all.
    EXPECT_EQ(Names(car.Fields()),
              (std::vector<std::string>{"id", "label", "mass", "tuning", "presets", "seats",
                                        "convertible", "inheritedMass"}));
    EXPECT_EQ(Names(car.OwnFields()),
              (std::vector<std::string>{"seats", "convertible", "inheritedMass"}));
    EXPECT_EQ(&car.FindField("id")->DeclaringType(), &TypeOf<Plain>());
    EXPECT_EQ(&car.FindField("mass")->DeclaringType(), &TypeOf<Vehicle>());
    EXPECT_EQ(&car.FindField("inheritedMass")->DeclaringType(), &car);
    EXPECT_EQ(car.FindField("missing"), nullptr);
}

TEST(reflect_fields, DeclaredTypesAreTheMembersTypes) {
    const auto& car = TypeOf<Car>();
    EXPECT_EQ(&car.FindField("id")->Type(), &TypeOf<std::int32_t>());
    EXPECT_EQ(&car.FindField("label")->Type(), &TypeOf<std::string>());
    EXPECT_EQ(&car.FindField("tuning")->Type(), &TypeOf<Tuning>());
    EXPECT_EQ(&car.FindField("presets")->Type(), &TypeOf<std::vector<Tuning>>());
    EXPECT_EQ(&car.FindField("convertible")->Type(), &TypeOf<bool>());
    EXPECT_EQ(car.FindField("tuning")->Type().Kind(), TypeKind::Class);
    EXPECT_EQ(car.FindField("presets")->Type().Kind(), TypeKind::Array);
}

TEST(reflect_fields, InheritedFieldsAreReachedThroughTheUpcastPointer) {
    Car car;
    const auto& info = TypeOf<Car>();
    void* as_plain = info.UpcastTo(&car, TypeOf<Plain>());
    ASSERT_EQ(as_plain, static_cast<Plain*>(&car));
    // The point of the test: the Plain part does not start where the Car does.
    ASSERT_NE(as_plain, static_cast<void*>(&car));

    // An InstanceRef knows the type of its object, so the field can find the right part itself. A
    // bare void pointer carries no type and must already point at the declaring type's part: the
    // Plain part for "label", but the Car itself for "seats" and "inheritedMass".
    const auto* label = info.FindField("label");
    EXPECT_EQ(label->Address(engine::InstanceRef::Of(car)), &car.label);
    EXPECT_EQ(label->Address(as_plain), &car.label);
    EXPECT_EQ(info.FindField("mass")->Address(engine::InstanceRef::Of(car)), &car.mass);
    EXPECT_EQ(info.FindField("seats")->Address(static_cast<void*>(&car)), &car.seats);
    EXPECT_EQ(info.FindField("inheritedMass")->Address(static_cast<void*>(&car)), &car.mass);

    *static_cast<std::string*>(label->Address(engine::InstanceRef::Of(car))) = "rally";
    *static_cast<std::int32_t*>(info.FindField("id")->Address(engine::InstanceRef::Of(car))) = 9;
    // Reading the members directly proves that the writes through the reflected addresses landed
    // in this object.
    EXPECT_EQ(car.label, "rally");
    EXPECT_EQ(car.id, 9);
}

TEST(reflect_fields, InstanceOfUnrelatedTypeGivesNoAddress) {
    Tuning tuning;
    Vehicle vehicle;
    const auto* seats = TypeOf<Car>().FindField("seats");
    EXPECT_EQ(seats->Address(engine::InstanceRef::Of(tuning)), nullptr);
    // A base object is not a Car.
    EXPECT_EQ(seats->Address(engine::InstanceRef::Of(vehicle)), nullptr);
    // An empty reference and a null pointer give null too, not an offset from null.
    EXPECT_EQ(seats->Address(engine::InstanceRef{}), nullptr);
    EXPECT_EQ(seats->Address(static_cast<void*>(nullptr)), nullptr);
}

TEST(reflect_fields, WalkingNestedStructsAndArraysReachesEveryValue) {
    Car car;
    car.id = 3;
    car.label = "gt";
    car.mass = 2.5f;
    car.tuning.gears = 6;
    car.presets = {Tuning{0.5f, 4}, Tuning{2.0f, 7}};
    car.convertible = true;
    // Values not assigned above appear with their defaults: grip 1.5 and seats 2. The mass of 2.5
    // is printed under both of its names.
    EXPECT_EQ(Dump(TypeOf<Car>(), &car),
              "{id:3,label:'gt',mass:2.500000,tuning:{grip:1.500000,gears:6},"
              "presets:[{grip:0.500000,gears:4},{grip:2.000000,gears:7}],seats:2,"
              "convertible:true,inheritedMass:2.500000}");
}

TEST(reflect_fields, SelfReferencingTypeIsCompleteThroughItsElementAndPointee) {
    const auto& node = TypeOf<Node>();
    const auto& children = node.FindField("children")->Type();
    ASSERT_EQ(children.Kind(), TypeKind::Array);
    // The element type is the very TypeInfo of Node, not a partial one made while Node was being
    // described, so all three fields are visible through it.
    EXPECT_EQ(children.ElementType(), &node);
    EXPECT_EQ(children.ElementType()->Fields().size(), 3u);
    EXPECT_EQ(children.Name(), "vector<test.fields.Node>");

    const auto& parent = node.FindField("parent")->Type();
    EXPECT_EQ(parent.Kind(), TypeKind::Pointer);
    EXPECT_EQ(parent.PointeeType(), &node);
    EXPECT_EQ(parent.Name(), "test.fields.Node*");
}

TEST(reflect_fields, DerivedTypeDescribedDuringItsBaseStillInheritsTheBaseMembers) {
    const auto& shape = TypeOf<Shape>();  // describes Circle on the way, through Circle*
    const auto& circle = TypeOf<Circle>();
    EXPECT_EQ(shape.FindField("favourite")->Type().PointeeType(), &circle);
    EXPECT_EQ(circle.BaseType(), &shape);
    // Circle was described before Shape had its members. Had it taken a copy of Shape's list at
    // that moment, "favourite" and "area" would be missing here.
    EXPECT_EQ(Names(circle.Fields()), (std::vector<std::string>{"favourite", "area", "radius"}));

    Circle c;
    EXPECT_EQ(circle.FindField("area")->Address(engine::InstanceRef::Of(c)), &c.area);
}

TEST(reflect_fields, TypeOfIgnoresReferencesAndQualifiers) {
    EXPECT_EQ(&TypeOf<const Car&>(), &TypeOf<Car>());
    EXPECT_EQ(&TypeOf<volatile Car>(), &TypeOf<Car>());
    EXPECT_EQ(&TypeOf<Car&&>(), &TypeOf<Car>());
    // Only the outermost qualifiers are dropped. A const behind a pointer belongs to the
    // pointed-to type, so these are two types; their pointee is the same Car, and the const is
    // reported separately.
    EXPECT_NE(&TypeOf<Car*>(), &TypeOf<const Car*>());
    EXPECT_EQ(TypeOf<const Car*>().PointeeType(), &TypeOf<Car>());
    EXPECT_TRUE(TypeOf<const Car*>().PointeeIsConst());
    EXPECT_EQ(TypeOf<const Car*>().Name(), "const test.fields.Car*");
}

TEST(reflect_fields, VectorOperationsWorkOnTheVector) {
    const auto& info = TypeOf<std::vector<Tuning>>();
    ASSERT_EQ(info.Kind(), TypeKind::Array);
    EXPECT_EQ(info.ElementType(), &TypeOf<Tuning>());
    EXPECT_EQ(info.Name(), "vector<test.fields.Tuning>");
    EXPECT_TRUE(info.IsInstanceOf(engine::TemplateIdOf<std::vector>()));
    EXPECT_EQ(info.TemplateArgument(0), &TypeOf<Tuning>());

    std::vector<Tuning> v(1);
    // A value other than the default of 5 shows that growing the vector keeps existing elements.
    v[0].gears = 9;
    EXPECT_EQ(info.ArraySize(&v), 1u);
    ASSERT_TRUE(info.ArrayResize(&v, 3));
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].gears, 9);
    EXPECT_EQ(v[2].gears, 5);  // new elements are default-constructed
    EXPECT_EQ(info.ArrayElement(&v, 2), &v[2]);
    // With three elements the last valid index is 2. An index equal to the size gives null, as
    // does index 0 once the vector is empty.
    EXPECT_EQ(info.ArrayElement(&v, 3), nullptr);
    ASSERT_TRUE(info.ArrayResize(&v, 0));
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(info.ArrayElement(&v, 0), nullptr);
}

TEST(reflect_fields, VectorOfNonDefaultConstructibleCannotResize) {
    const auto& info = TypeOf<std::vector<NoDefault>>();
    std::vector<NoDefault> v{NoDefault(4)};
    // The refusal comes back as a result and leaves the vector as it was. Access to existing
    // elements needs no constructor and still works.
    EXPECT_FALSE(info.ArrayResize(&v, 2));
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(static_cast<NoDefault*>(info.ArrayElement(&v, 0))->value, 4);
}

// std::vector<bool> packs its values into bits, so ArrayElement would have no pointer to return.
// Code that switches on the kind, as Dump does, therefore never takes the array path for it.
TEST(reflect_fields, VectorOfBoolIsNotAnArray) {
    // Its elements have no address.
    EXPECT_EQ(TypeOf<std::vector<bool>>().Kind(), TypeKind::Class);
    EXPECT_EQ(TypeOf<std::vector<bool>>().ElementType(), nullptr);
}

}  // namespace fields_test
