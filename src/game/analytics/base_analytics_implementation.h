#pragma once

#include <string>
#include <string_view>

#include "game/analytics/analytics_implementation.h"
#include "game/analytics/analytics_map.h"
#include "platform/reflect/reflect.h"
#include "platform/serialize/asset_ref.h"

// A back end authored as a tuning asset (keys, app ids and its event map are per build).
class BaseAnalyticsImplementation : public IAnalyticsImplementation {
public:
    static void Reflect(engine::TypeBuilder<BaseAnalyticsImplementation>& t) {
        t.Name("BaseAnalyticsImplementation").Namespace("com.kestrune.analytics");
    }

protected:
    // The service's name for `key`, or null when the map does not name it (or did not load).
    static const std::string* MappedName(engine::AssetRef<AnalyticsMap>& map,
                                         std::string_view key) {
        AnalyticsMap* m = map.Get();
        if (!m || !m->EnsureLoaded(map.Name()))
            return nullptr;
        const std::string* name = (*m)[key];
        return name && !name->empty() ? name : nullptr;
    }
};
