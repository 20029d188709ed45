/*
 * Declares a reflected analytics back end with one key per mobile platform, an error-sending
 * switch and an event map, each registered in Reflect. Events enter through two LogEvent
 * overloads.
 */
#pragma once

#include <string>

#include "game/analytics/base_analytics_implementation.h"

// The event-analytics service's back end.
class FlurryAnalyticsImplementation : public BaseAnalyticsImplementation {
public:
    bool Init() override;
    void LogEvent(std::string_view eventName) override;
    void LogEvent(std::string_view eventName,
                  const engine::AnalyticsParameters& parameters) override;
    std::string_view DisplayName() const override { return "FlurryAnalyticsImplementation"; }

    std::string _apiKeyIos;
    std::string _apiKeyAndroid;
    // Stays true when nothing sets it, so an asset has to turn it off explicitly.
    bool _sendErrorsToFlurry = true;
    engine::AssetRef<AnalyticsMap> _map;

    static void Reflect(engine::TypeBuilder<FlurryAnalyticsImplementation>& t) {
        using T = FlurryAnalyticsImplementation;
        // The registered name and namespace are literals, so renaming the class does not change
        // them.
        t.Name("FlurryAnalyticsImplementation").Namespace("com.kestrune.analytics");
        t.Base<BaseAnalyticsImplementation>();
        t.Field("_apiKeyIos", &T::_apiKeyIos);
        t.Field("_apiKeyAndroid", &T::_apiKeyAndroid);
        t.Field("_sendErrorsToFlurry", &T::_sendErrorsToFlurry);
        t.Field("_map", &T::_map);
    }
};
