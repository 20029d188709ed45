#include "game/analytics/analytics_init.h"

#include "game/analytics/analytics_system.h"
#include "game/analytics/apps_flyer_analytics_implementation.h"
#include "game/analytics/flurry_analytics_implementation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/serialize/component_registry.h"

void AnalyticsInit::Start() {
    AnalyticsInit* running = active_.Get();
    if (running && running != this) {
        // The survivor already registered the back ends: a second Init would be refused.
        engine::Engine::Current().Destroy(gameObject());
        return;
    }
    active_ = this;
    owner_ = this;
    engine::Engine::Current().DontDestroyOnLoad(gameObject());
    std::vector<IAnalyticsImplementation*> list;
    for (auto& implementation : implementations)
        list.push_back(implementation.Get());
    if (developmentLogging) {
        editor_ = std::make_shared<EditorAnalyticsImplementation>();
        list.push_back(editor_.get());
    }
    AnalyticsSystem::Init(list);
}

void AnalyticsInit::OnDestroy() {
    if (owner_ != this)
        return;
    owner_ = nullptr;
    // The back ends go with this object; the fan-out must not keep pointing at them.
    AnalyticsSystem::Shutdown();
    active_.Reset();
}

void RegisterAnalyticsTypes() {
    engine::RegisterType<AnalyticsMap>();
    engine::RegisterType<BaseAnalyticsImplementation>();
    engine::RegisterType<AppsFlyerAnalyticsImplementation>();
    engine::RegisterType<FlurryAnalyticsImplementation>();
    engine::RegisterComponent<AnalyticsInit>();
}
