/*
 * Declares a reflected analytics back end whose key, two app ids and event map are registered as
 * fields in Reflect. Events enter through two LogEvent overloads, one with parameters and one
 * without.
 */
#pragma once

#include <string>

#include "game/analytics/base_analytics_implementation.h"

// The attribution service's back end.
class AppsFlyerAnalyticsImplementation : public BaseAnalyticsImplementation {
public:
    bool Init() override;
    void LogEvent(std::string_view eventName) override;
    void LogEvent(std::string_view eventName,
                  const engine::AnalyticsParameters& parameters) override;
    std::string_view DisplayName() const override { return "AppsFlyerAnalyticsImplementation"; }

    std::string _devKey;
    std::string _appIdIos;
    std::string _appIdAndroid;
    engine::AssetRef<AnalyticsMap> _map;

    // The field strings are literals apart from the members, so renaming a member leaves its
    // registered name as it was; change the two together only on purpose.
    static void Reflect(engine::TypeBuilder<AppsFlyerAnalyticsImplementation>& t) {
        using T = AppsFlyerAnalyticsImplementation;
        t.Name("AppsFlyerAnalyticsImplementation").Namespace("com.kestrune.analytics");
        t.Base<BaseAnalyticsImplementation>();
        t.Field("_devKey", &T::_devKey);
        t.Field("_appIdIos", &T::_appIdIos);
        t.Field("_appIdAndroid", &T::_appIdAndroid);
        t.Field("_map", &T::_map);
    }

private:
    // Sent with parameterless events.
    static inline const engine::AnalyticsParameters _dummyAppsFlyerParameters{};
};
