#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/handle.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/asset_ref.h"

namespace engine {

class Engine;
class GameObject;

// The game's data files under one folder, named without the ".json" ending:
//   scenes/<name>      {"objects": [object entries]}
//   templates/<name>   {"object": object entry}
//   tuning/<name>      {"type": "CarData", "fields": {...}}
// Names are relative paths of letters, digits, '_', '-' and '/'; anything else (such as "..")
// is refused, so a data file cannot make the game read outside the folder.
class AssetDatabase {
public:
    explicit AssetDatabase(std::string root);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The database the running game loads from (installed by the runner or a test).
    static AssetDatabase* Current() { return current_; }
    static void Install(AssetDatabase* database) { current_ = database; }

    const std::string& Root() const { return root_; }
    static bool IsValidName(std::string_view name);
    // Parsed file, or nothing after logging why. Each file is read and parsed once and kept, so
    // a scene loaded again or a template built for another engine reads no file.
    std::optional<nlohmann::json> ReadJson(std::string_view name) const;

    // A tuning asset, loaded once and shared; null (logged) when missing, broken, or not a
    // `expected` (or a type derived from it). The pointer points at the `expected` part.
    std::shared_ptr<void> LoadAsset(std::string_view name, const TypeInfo& expected);
    template <class T>
    AssetRef<T> Load(std::string_view name) {
        AssetRef<T> ref;
        ref.AssignUntyped(LoadAsset(name, TypeOf<T>()), std::string(name));
        return ref;
    }

    // The root of a template, built once per engine into its template scene. A template that
    // uses itself (directly or through others) gives null with an error.
    GameObject* LoadTemplate(std::string_view name);

    // Registers scene `scene_name` with the engine, built from "scenes/<scene_name>": one root
    // object per frame, then the fields.
    void RegisterScene(Engine& engine, const std::string& scene_name);

private:
    struct LoadedAsset {
        std::shared_ptr<void> object;  // the whole asset
        const TypeInfo* type = nullptr;
    };

    std::optional<nlohmann::json> ReadJsonFile(std::string_view name) const;
    // Templates whose fields are being read, outermost first: a template met again among them
    // uses itself.
    static constexpr std::size_t kMaxTemplateNesting = 16;
    std::vector<std::string> loading_templates_;

    static inline AssetDatabase* current_ = nullptr;
    mutable std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> parsed_;
    std::string root_;
    std::map<std::string, LoadedAsset, std::less<>> assets_;
    std::map<std::string, Handle<GameObject>, std::less<>> templates_;
    const Engine* templates_engine_ = nullptr;
};

}  // namespace engine
