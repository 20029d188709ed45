// Feeds one data file to every reader the game has for it: as a scene (objects built and their
// fields read), as a template, as a tuning asset and as a UI layout, inside a copy of the game's
// data folder so that references to real templates and assets resolve. Objects are built into
// the engine's inert template scene, so no lifecycle runs and nothing reaches the GPU.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_target.h"
#include "game/game/game_types.h"
#include "game/screens/ui_demo_context.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_environment.h"
#include "platform/serialize/asset_database.h"
#include "platform/serialize/object_file.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets/widget_types.h"

namespace {

namespace fs = std::filesystem;

// A scratch data folder whose scenes, templates, tuning and ui folders are the game's own, plus
// a "fuzz" folder the input is written to.
class FuzzFolder {
public:
    FuzzFolder() {
        const char* shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm) ? fs::path(shm) : fs::temp_directory_path();
        root_ = base / ("drift-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "fuzz");
        for (const char* folder : {"scenes", "templates", "tuning", "ui"}) {
            std::error_code error;
            fs::create_directory_symlink(fs::path(DRIFT_SOURCE_ASSETS) / folder, root_ / folder,
                                         error);
        }
    }
    ~FuzzFolder() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    std::string Root() const { return root_.string(); }
    void WriteInput(const std::uint8_t* data, std::size_t size) const {
        std::ofstream(root_ / "fuzz" / "input.json", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    fs::path root_;
};

const FuzzFolder& Folder() {
    static const FuzzFolder folder;
    return folder;
}

void RegisterEverything() {
    static const bool done = [] {
        engine::RegisterRenderTypes();
        engine::RegisterUiTypes();
        engine::RegisterUiWidgetTypes();
        engine::RegisterPhysicsTypes();
        RegisterGameTypes();
        RegisterUIDemoTypes();
        // Millions of inputs each log mistakes; DRIFT_FUZZ_LOG=1 shows them when replaying one.
        engine::Log::SetConsoleEnabled(std::getenv("DRIFT_FUZZ_LOG") != nullptr);
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegisterEverything();
    const FuzzFolder& folder = Folder();
    folder.WriteInput(data, size);

    engine::Engine world;
    engine::AssetDatabase assets(folder.Root());
    engine::AssetDatabase::Install(&assets);
    constexpr const char* kName = "fuzz/input";
    if (std::optional<nlohmann::json> file = assets.ReadJson(kName)) {
        // As a scene: every root, then the fields, as the scene builder does over frames.
        if (file->is_object() && file->contains("objects")) {
            engine::ObjectFileBuilder scene(kName, std::move((*file)["objects"]),
                                            world.TemplateScene(), &assets);
            scene.CreateAll();
            scene.ReadFields();
        }
    }
    // As a template or UI layout (both are template files), then as a tuning asset of any type.
    assets.LoadTemplate(kName);
    assets.LoadAsset(kName, engine::TypeOf<void>());
    engine::AssetDatabase::Install(nullptr);
    return 0;
}
