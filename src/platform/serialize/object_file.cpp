/*
 * Turns a JSON list of entries into game objects of a scene, in two phases. The first creates each
 * root with its components and children and queues the components' "fields"; the second reads the
 * queued fields, when references can be resolved by path against the created roots. The queue
 * holds pointers into roots_json_ and to live components, so neither may change or go away between
 * the phases. Problems are logged and added to errors_, and the build carries on with the rest.
 */
#include "platform/serialize/object_file.h"

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/math/types.h"
#include "platform/serialize/component_registry.h"
#include "platform/serialize/data_json.h"
#include "platform/serialize/value_io.h"

namespace engine {

using nlohmann::json;

// The parentheses around the moved roots matter: brace initialization can wrap a json value in a
// one-element array.
ObjectFileBuilder::ObjectFileBuilder(std::string file, json roots, Scene& scene,
                                     AssetDatabase* assets)
    : file_(std::move(file)), roots_json_(std::move(roots)), scene_(scene), assets_(assets) {
    // Anything but a list is replaced by an empty one, so CreateNext returns false at once and
    // RootCount is 0.
    if (!roots_json_.is_array()) {
        Error("", "expected a list of objects");
        roots_json_ = json::array();
    }
}

ObjectFileBuilder::~ObjectFileBuilder() = default;

void ObjectFileBuilder::Error(const std::string& object_path, const std::string& problem) {
    ++errors_;
    if (object_path.empty()) {
        Log::Error("{0}: {1}", file_, problem);
    } else {
        Log::Error("{0}: object '{1}': {2}", file_, object_path, problem);
    }
}

bool ObjectFileBuilder::CreateNext() {
    // The number of roots made so far is also the index of the next entry. With three entries the
    // calls return true, true, false: the third call still creates a root, and further calls
    // create nothing.
    const std::size_t index = roots_.size();
    if (index >= roots_json_.size())
        return false;
    roots_.push_back(&CreateObject(roots_json_[index], nullptr, "", 0));
    return roots_.size() < roots_json_.size();
}

// Creates the object before judging the entry, so even a malformed entry yields one, named
// "GameObject". CreateNext relies on this: roots_ must grow by one per entry to stay in step with
// roots_json_. The object's own keys come first, then its components, then its children by
// recursion.
GameObject& ObjectFileBuilder::CreateObject(const json& entry, GameObject* parent,
                                            const std::string& parent_path, std::size_t depth) {
    std::string name = "GameObject";
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
        name = entry["name"].get<std::string>();
    }
    const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
    GameObject& object = GameObject::Create(name, &scene_);
    // The parent is set before the keys are read, so position, rotation and scale below are
    // applied as local values under it.
    if (parent)
        object.transform().SetParent(&parent->transform(), false);
    if (!entry.is_object()) {
        Error(path, "expected an object entry, got " + DescribeValue(entry));
        return object;
    }

    // No component or resolver is set here, because these keys belong to the object itself and
    // take plain values.
    LoadContext context;
    context.file = file_;
    context.object = path;
    context.assets = assets_;
    // Walking the keys of the file, rather than asking for known ones, is what lets a misspelt key
    // be reported. The three skipped keys are handled outside this loop.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        context.field = key;
        if (key == "name" || key == "components" || key == "children") {
            continue;
        } else if (key == "tag") {
            if (value.is_string()) {
                object.SetTag(value.get<std::string>());
            } else {
                context.Error("expected text, got " + DescribeValue(value));
            }
        } else if (key == "layer") {
            // -1 stands for no layer, so a value that is neither text nor an integer, such as
            // true, fails the range test below and gets the same message as an unknown one.
            int layer = -1;
            if (value.is_string())
                layer = Layers::NameToLayer(value.get<std::string>());
            if (value.is_number_integer())
                layer = value.get<int>();
            if (layer < 0 || layer >= Layers::kCount) {
                context.Error("no layer " + DescribeValue(value));
            } else {
                object.SetLayer(layer);
            }
        } else if (key == "active") {
            bool active = true;
            if (ReadValue(value, TypeOf<bool>(), &active, context))
                object.SetActive(active);
        } else if (key == "position") {
            // The setter runs only after a successful read, so a bad value leaves the current
            // position; rotation and scale work the same way.
            Vec3 p = object.transform().LocalPosition();
            if (ReadValue(value, TypeOf<Vec3>(), &p, context))
                object.transform().SetLocalPosition(p);
        } else if (key == "rotation") {
            Quat r = object.transform().LocalRotation();
            if (ReadValue(value, TypeOf<Quat>(), &r, context))
                object.transform().SetLocalRotation(r);
        } else if (key == "scale") {
            Vec3 s = object.transform().LocalScale();
            if (ReadValue(value, TypeOf<Vec3>(), &s, context))
                object.transform().SetLocalScale(s);
        } else {
            context.Error("unknown key");
        }
    }
    // The context counts its own errors, apart from those reported through Error, so they are
    // added here.
    errors_ += context.errors;

    if (entry.contains("components")) {
        const json& components = entry["components"];
        if (!components.is_array())
            Error(path, "\"components\" must be a list");
        // With a value that is not a list the loop runs zero times, after the single error above.
        for (std::size_t i = 0; components.is_array() && i < components.size(); ++i) {
            // Inside this loop entry is the component's entry and hides the object's; the code
            // after the loop sees the object's again.
            const json& entry = components[i];
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                Error(path, "component " + std::to_string(i) + " needs a \"type\"");
                continue;
            }
            const std::string type_name = entry["type"].get<std::string>();
            const TypeInfo* type = FindType(type_name);
            // The name must belong to a reflected type that is also registered as a component
            // kind; a plain data type is refused here.
            if (!type || !FindComponentKind(*type)) {
                Error(path, "unknown component type '" + type_name + "'");
                continue;
            }
            Component* component = AddComponentOfType(object, *type);
            if (!component)
                continue;
            if (entry.contains("enabled")) {
                if (entry["enabled"].is_boolean()) {
                    component->SetEnabled(entry["enabled"].get<bool>());
                } else {
                    Error(path, "component '" + type_name + "': \"enabled\" must be true or false");
                }
            }
            // Stores the address of the JSON inside roots_json_, not a copy; entry is a reference
            // into that tree, so the address outlives this call.
            if (entry.contains("fields"))
                pending_.push_back({component, &entry["fields"], path});
        }
    }
    if (entry.contains("children")) {
        const json& children = entry["children"];
        if (!children.is_array()) {
            Error(path, "\"children\" must be a list");
        } else if (!children.empty() && depth + 1 >= kMaxObjectDepth) {
            // A root has depth 0, so an object at depth 31 is on level 32, the last one allowed,
            // and its children are refused. An empty list passes at that depth.
            Error(path, "children are nested deeper than " + std::to_string(kMaxObjectDepth) +
                            " levels; the deeper ones are left out");
        } else {
            for (std::size_t i = 0; i < children.size(); ++i)
                CreateObject(children[i], &object, path, depth + 1);
        }
    }
    return object;
}

// Splits "Car/Body/Wheel" into the root name "Car" and the rest "Body/Wheel", which the root's
// transform looks up. Root names may repeat: when one "Car" lacks the rest, the next "Car" is
// tried, and the first full match wins.
GameObject* ObjectFileBuilder::FindByPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view root_name = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != root_name)
            continue;
        if (slash == std::string_view::npos)
            return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

void ObjectFileBuilder::ReadFields() {
    LoadContext context;
    context.file = file_;
    context.assets = assets_;
    // Called by ReadHandle, which checks that "ref" exists; the const lookup below depends on
    // that. Returning null makes ReadHandle log the failure with the field's path.
    context.resolve = [this](const json& reference, const TypeInfo& target) -> Object* {
        const json& ref = reference["ref"];
        if (!ref.is_string())
            return nullptr;
        GameObject* object = FindByPath(ref.get<std::string>());
        if (!object)
            return nullptr;
        if (&target == &TypeOf<GameObject>())
            return object;
        const TypeInfo* wanted = &target;
        // "component" names a more exact type than the field declares. It must derive from the
        // field's type, or the handle would receive an object of the wrong type. The first
        // matching component is taken.
        if (reference.contains("component") && reference["component"].is_string()) {
            wanted = FindType(reference["component"].get<std::string>());
            if (!wanted || !wanted->IsA(target))
                return nullptr;
        }
        for (const auto& c : object->Components()) {
            if (c->Type().IsA(*wanted))
                return c.get();
        }
        return nullptr;
    };
    for (const PendingFields& pending : pending_) {
        context.object = pending.object_path;
        context.component = std::string(pending.component->TypeName());
        context.field.clear();
        const TypeInfo& type = pending.component->Type();
        // Registered components derive from Component alone, so both share one address.
        void* instance = pending.component;
        // Fields are written through this pointer as if it pointed at the derived object. If the
        // upcast moved the address, those writes would land in the wrong place, so such a type is
        // refused.
        if (type.UpcastTo(instance, TypeOf<Component>()) != instance) {
            context.Error("the component's type cannot be read from data files");
            continue;
        }
        // The qualifier selects the free function; the plain name would find this member function.
        engine::ReadFields(*pending.fields, type, instance, context);
    }
    pending_.clear();
    errors_ += context.errors;
}

}  // namespace engine
