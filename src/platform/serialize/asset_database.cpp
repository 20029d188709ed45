/*
 * Turns JSON files under a root directory into tuning assets, template objects and scenes. All
 * three read through ReadJson, which caches each file that parses, so edits on disk go unseen
 * after a good read. Assets are cached by name even when loading failed; templates are cached only
 * on success and for one engine at a time. The database hands itself to the field readers, so
 * reading one file can load others, and LoadTemplate keeps a list of the names in progress to stop
 * cycles.
 */
#include "platform/serialize/asset_database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/serialize/data_json.h"
#include "platform/serialize/object_file.h"
#include "platform/serialize/value_io.h"

namespace engine {

using nlohmann::json;

namespace {

// Builds a scene from its file: parse, one root object per step, then the fields.
class FileSceneBuilder final : public SceneBuilder {
public:
    // Holds the database by reference, so the database must outlive the builder.
    FileSceneBuilder(AssetDatabase& assets, std::string file)
        : assets_(assets), file_(std::move(file)) {}

    // Returns true once the scene is complete. The first call parses the file and, if there are
    // roots, stops there; later calls create roots until CreateNext returns false, and that same
    // call reads the fields. Fields come last so that the objects they may refer to already exist.
    bool BuildStep(Scene& scene) override {
        if (!builder_) {
            json roots = json::array();
            if (auto parsed = assets_.ReadJson(file_)) {
                if (parsed->is_object() && parsed->contains("objects")) {
                    // ReadJson returned a copy, so moving the list out leaves the cached file
                    // whole.
                    roots = std::move((*parsed)["objects"]);
                } else {
                    Log::Error("{0}: a scene file needs an \"objects\" list", file_);
                }
            } else {
                // Without its file a scene has nothing to play; running on empty helps no one.
                Log::Error("{0}: the scene cannot start, so the game ends", file_);
                // The code goes on after the quit request with an empty list, so a builder exists
                // and this step still finishes the scene.
                Engine::Current().Quit(1);
            }
            builder_ =
                std::make_unique<ObjectFileBuilder>(file_, std::move(roots), scene, &assets_);
            if (builder_->RootCount() > 0)
                return false;
        } else if (builder_->CreateNext()) {
            return false;
        }
        builder_->ReadFields();
        return true;
    }

    float Progress() const override {
        // Covers both the time before the first step and a scene without roots, where the division
        // would be by zero.
        if (!builder_ || builder_->RootCount() == 0)
            return 0;
        // Counts roots only: 2 of 8 gives 0.25, and the value can reach 1 before the fields have
        // been read.
        return static_cast<float>(builder_->CreatedCount()) /
               static_cast<float>(builder_->RootCount());
    }

private:
    AssetDatabase& assets_;
    std::string file_;
    std::unique_ptr<ObjectFileBuilder> builder_;
};

}  // namespace

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}

AssetDatabase::~AssetDatabase() {
    // Destroying a database that is not the current one leaves the current one registered.
    if (current_ == this)
        current_ = nullptr;
}

// Accepts names such as "cars/fast-1". Dots are not allowed, so a name can neither climb out of
// the root with ".." nor bring its own extension.
bool AssetDatabase::IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/')
        return false;
    char previous = '/';
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/';
        // An empty path part, as in "a//b", is refused, so one file cannot be cached under two
        // spellings.
        if (!ok || (c == '/' && previous == '/'))
            return false;
        previous = c;
    }
    return true;
}

// Callers get a copy they may take apart, as LoadTemplate does, while the cache keeps its own.
std::optional<json> AssetDatabase::ReadJson(std::string_view name) const {
    if (auto it = parsed_.find(name); it != parsed_.end())
        return *it->second;
    std::optional<json> parsed = ReadJsonFile(name);
    // Only good files are kept: a broken one is read again (and reported) when next asked for.
    if (parsed)
        parsed_.emplace(std::string(name), std::make_shared<const json>(*parsed));
    return parsed;
}

std::optional<json> AssetDatabase::ReadJsonFile(std::string_view name) const {
    if (!IsValidName(name)) {
        Log::Error("'{0}' is not a valid data file name", name);
        return std::nullopt;
    }
    const std::string path = root_ + "/" + std::string(name) + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot open data file {0}", path);
        return std::nullopt;
    }
    std::error_code error;
    // The size is checked before the text is read, so an oversized file is not pulled into memory.
    // The error_code form does not throw; if the size cannot be found, reading goes on.
    if (const auto size = std::filesystem::file_size(path, error);
        !error && size > kMaxDataFileBytes) {
        Log::Error("{0}: the file is larger than {1} bytes", path, kMaxDataFileBytes);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseDataJson(text.view(), path);
}

std::shared_ptr<void> AssetDatabase::LoadAsset(std::string_view name, const TypeInfo& expected) {
    auto it = assets_.find(name);
    if (it == assets_.end()) {
        LoadedAsset loaded;
        if (auto file = ReadJson(name)) {
            const json& j = *file;
            const std::string file_name = std::string(name);
            if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
                Log::Error("{0}: a tuning asset needs a \"type\"", file_name);
            } else if (const TypeInfo* type = FindType(j["type"].get<std::string>());
                       !type || type->Kind() != TypeKind::Class || !type->CanCreate()) {
                Log::Error("{0}: unknown asset type '{1}'", file_name,
                           j["type"].get<std::string>());
            } else {
                void* instance = type->Create();
                // A shared_ptr to void cannot know how to destroy the object, so the deleter calls
                // the type that created it.
                loaded.object =
                    std::shared_ptr<void>(instance, [type](void* p) { type->Destroy(p); });
                loaded.type = type;
                if (j.contains("fields")) {
                    LoadContext context;
                    context.file = file_name;
                    context.assets = this;
                    ReadFields(j["fields"], *type, instance, context);
                }
            }
        }
        // Failures are remembered too, so a broken file is reported once.
        it = assets_.emplace(std::string(name), std::move(loaded)).first;
    }
    const LoadedAsset& loaded = it->second;
    if (!loaded.object)
        return nullptr;
    // Checked on each call, not just at loading, since one cached asset can be asked for as
    // different types. A mismatch returns null and leaves the asset cached.
    if (!loaded.type->IsA(expected)) {
        Log::Error("Asset {0} is a {1}, not a {2}", name, loaded.type->Name(), expected.Name());
        return nullptr;
    }
    // The returned pointer shares ownership with the cached object but points at its expected base
    // part, which may lie at another address. The deleter still receives the original pointer.
    return std::shared_ptr<void>(loaded.object,
                                 loaded.type->UpcastTo(loaded.object.get(), expected));
}

GameObject* AssetDatabase::LoadTemplate(std::string_view name) {
    Engine& engine = Engine::Current();
    // Templates live in the template scene of one engine, so entries made under another engine are
    // dropped.
    if (templates_engine_ != &engine) {
        templates_.clear();
        templates_engine_ = &engine;
    }
    if (auto it = templates_.find(name); it != templates_.end()) {
        // The handle gives null once the object is gone; the stale entry is then erased and the
        // template loaded again.
        if (GameObject* root = it->second.Get())
            return root;
        templates_.erase(it);
    }
    // A template that uses itself, directly or through others, would load without end.
    if (std::find(loading_templates_.begin(), loading_templates_.end(), name) !=
        loading_templates_.end()) {
        std::string chain;
        // If a uses b and b uses a, the list holds a and b when a is asked for again, and the
        // message shows "a -> b -> a".
        for (const std::string& t : loading_templates_)
            chain += t + " -> ";
        Log::Error("{0}: the template uses itself ({1}{0}); the reference is left empty", name,
                   chain);
        return nullptr;
    }
    // The check above stops only repeated names; this one bounds the recursion for a long chain of
    // different templates.
    if (loading_templates_.size() >= kMaxTemplateNesting) {
        Log::Error("{0}: templates use each other more than {1} deep; the reference is left empty",
                   name, kMaxTemplateNesting);
        return nullptr;
    }
    auto file = ReadJson(name);
    if (!file)
        return nullptr;
    if (!file->is_object() || !file->contains("object")) {
        Log::Error("{0}: a template file needs an \"object\"", name);
        return nullptr;
    }
    json roots = json::array({std::move((*file)["object"])});
    ObjectFileBuilder builder(std::string(name), std::move(roots), engine.TemplateScene(), this);
    builder.CreateAll();
    // The name is listed just while the fields are read, where nested templates get loaded. The
    // template joins the cache only afterwards, so a use of itself meets the cycle check and not a
    // half-filled object.
    loading_templates_.emplace_back(name);
    builder.ReadFields();
    loading_templates_.pop_back();
    GameObject* root = builder.Roots().empty() ? nullptr : builder.Roots().front();
    if (root)
        templates_.emplace(std::string(name), Handle<GameObject>(root));
    return root;
}

void AssetDatabase::RegisterScene(Engine& engine, const std::string& scene_name) {
    std::string file = "scenes/" + scene_name;
    // The function runs later, when the engine wants the scene, and makes a new builder each time.
    // It copies the file name, since the local is gone by then, but keeps a plain pointer to this
    // database, which must still exist.
    engine.RegisterScene(scene_name,
                         [this, file] { return std::make_unique<FileSceneBuilder>(*this, file); });
}

}  // namespace engine
