#pragma once

#include <memory>
#include <vector>

#include "game/analytics/base_analytics_implementation.h"
#include "game/analytics/editor_analytics_implementation.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/serialize/asset_ref.h"

// Registers the configured analytics back ends when the game starts, and keeps them for the
// life of the application (its object survives scene loads). A copy created later, when a reset
// reloads the main scene, finds the one already running and removes itself.
class AnalyticsInit : public engine::Component {
public:
    std::vector<engine::AssetRef<BaseAnalyticsImplementation>> implementations;
    // Adds the logging back end of development builds after the configured ones.
    bool developmentLogging = false;

    // The one that registered the back ends, while it lives.
    static AnalyticsInit* Active() { return active_.Get(); }

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<AnalyticsInit>& t) {
        t.Name("AnalyticsInit").Namespace("com.kestrune.analytics").Base<engine::Component>();
        t.Field("implementations", &AnalyticsInit::implementations);
        t.Field("developmentLogging", &AnalyticsInit::developmentLogging);
    }

private:
    static inline engine::Handle<AnalyticsInit> active_;
    // The same, compared in OnDestroy, when handles to this object already read as empty.
    static inline const AnalyticsInit* owner_ = nullptr;
    std::shared_ptr<EditorAnalyticsImplementation> editor_;
};

// Registers the analytics types for data files.
void RegisterAnalyticsTypes();
