/*
 * A scene takes a process-wide unique number when constructed and owns its objects through
 * objects_, while roots_ only points at transforms. A plain function can serve as a builder: the
 * wrapper runs it once on the scene and reports completion.
 */
#include "platform/core/scene.h"

#include <atomic>

#include "platform/core/game_object.h"

namespace engine {

namespace {
std::atomic<int> g_next_scene_handle{1};

class FunctionBuilder final : public SceneBuilder {
public:
    explicit FunctionBuilder(std::function<void(Scene&)> build) : build_(std::move(build)) {}
    bool BuildStep(Scene& scene) override {
        if (build_)
            build_(scene);
        // True even for an empty function, so a loop that steps until done ends after one call.
        return true;
    }
    float Progress() const override { return 0; }

private:
    std::function<void(Scene&)> build_;
};
}  // namespace

Scene::Scene(std::string name, int build_index, State state)
    : name_(std::move(name)),
      build_index_(build_index),
      state_(state),
      handle_(g_next_scene_handle.fetch_add(1)) {}

Scene::~Scene() {
    // Children are owned by the same list; clear roots first so no transform points at freed ones.
    roots_.clear();
    objects_.clear();
}

// Appends in root order; out is not cleared first.
void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const {
    for (Transform* t : roots_)
        out.push_back(&t->gameObject());
}

std::unique_ptr<SceneBuilder> SceneBuilder::FromFunction(std::function<void(Scene&)> build) {
    return std::make_unique<FunctionBuilder>(std::move(build));
}

}  // namespace engine
