#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AssetDatabase;
class Component;
class GameObject;
class Scene;
class TypeInfo;

// Builds the objects a scene or template file describes, one root object (with its children) at
// a time, then reads every component's fields once all objects exist, so that references by
// path ("Car/Body") can point anywhere in the file. Object entries:
//   {"name": "Car", "tag": "Player", "layer": "road", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "CarCamera", "enabled": true, "fields": {...}}],
//    "children": [ ...more entries... ]}
// Mistakes are logged with the file, object, component and field, and the rest still loads.
class ObjectFileBuilder {
public:
    // Objects nested deeper than this (a root is level 1) are left out with an error, which keeps
    // the recursive build and every later walk of the tree shallow.
    static constexpr std::size_t kMaxObjectDepth = 32;

    ObjectFileBuilder(std::string file, nlohmann::json roots, Scene& scene, AssetDatabase* assets);
    ~ObjectFileBuilder();
    ObjectFileBuilder(const ObjectFileBuilder&) = delete;
    ObjectFileBuilder& operator=(const ObjectFileBuilder&) = delete;

    // Creates the next root object; false once every root exists.
    bool CreateNext();
    void CreateAll() {
        while (CreateNext()) {
        }
    }
    // Reads the fields of every component created so far. Call once, after CreateAll.
    void ReadFields();

    std::size_t RootCount() const { return roots_json_.size(); }
    std::size_t CreatedCount() const { return roots_.size(); }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    int Errors() const { return errors_; }

    // An object of this file by path of names from a root ("Car/Body/Wheel").
    GameObject* FindByPath(std::string_view path) const;

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
        std::string object_path;
    };
    GameObject& CreateObject(const nlohmann::json& entry, GameObject* parent,
                             const std::string& parent_path, std::size_t depth);
    void Error(const std::string& object_path, const std::string& problem);

    std::string file_;
    nlohmann::json roots_json_;
    Scene& scene_;
    AssetDatabase* assets_;
    std::vector<GameObject*> roots_;
    std::vector<PendingFields> pending_;
    int errors_ = 0;
};

}  // namespace engine
