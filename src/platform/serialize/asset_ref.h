#pragma once

#include <memory>
#include <string>

#include "platform/reflect/reflect.h"

namespace engine {

// The untyped part of an asset reference, which the loader fills.
class AssetRefBase {
public:
    const std::string& Name() const { return name_; }
    explicit operator bool() const { return asset_ != nullptr; }
    void AssignUntyped(std::shared_ptr<void> asset, std::string name) {
        asset_ = std::move(asset);
        name_ = std::move(name);
    }

protected:
    std::shared_ptr<void> asset_;
    std::string name_;
};

// A field that refers to a tuning asset loaded from a data file ("tuning/car_free"). Copies share
// the asset. Empty when the file named no asset or the asset could not be loaded. The loader only
// assigns assets whose registered type is T or derives from it.
template <class T>
class AssetRef : public AssetRefBase {
public:
    AssetRef() = default;
    explicit AssetRef(std::shared_ptr<T> asset, std::string name = {}) {
        AssignUntyped(std::move(asset), std::move(name));
    }

    T* Get() const { return static_cast<T*>(asset_.get()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    static void Reflect(TypeBuilder<AssetRef>& t) { t.template Template<engine::AssetRef>(); }
};

}  // namespace engine
