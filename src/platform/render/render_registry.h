#pragma once

// The enabled cameras, lights, skies and drawables, kept by the components themselves in
// OnEnable/OnDisable so the renderer never searches the scene each frame.

#include <algorithm>
#include <vector>

namespace engine {

// A component's place in a list. Copying a component (template instantiation) must not copy
// its place, so copies start unlisted.
struct RegistrySlot {
    int index = -1;
    RegistrySlot() = default;
    RegistrySlot(const RegistrySlot&) {}
    RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

// ordered keeps enabling order (cameras: the first tagged camera wins ties); unordered removes
// in constant time (drawables come and go with road segments).
template <class T, bool ordered>
class RenderList {
public:
    void Add(T* item, RegistrySlot& slot) {
        if (slot.index >= 0)
            return;
        slot.index = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    void Remove(T* item, RegistrySlot& slot) {
        const int i = slot.index;
        if (i < 0 || i >= static_cast<int>(items_.size()) || items_[i] != item)
            return;
        if constexpr (ordered) {
            items_.erase(items_.begin() + i);
            for (int j = i; j < static_cast<int>(items_.size()); ++j)
                items_[j]->registry_slot_.index = j;
        } else {
            items_[i] = items_.back();
            items_[i]->registry_slot_.index = i;
            items_.pop_back();
        }
        // Last, so that removing the last item does not leave it marked as still listed.
        slot.index = -1;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

class Camera;
class Drawable;
class Light;
class Sky;

RenderList<Camera, true>& CameraList();
RenderList<Drawable, false>& DrawableList();
RenderList<Light, true>& LightList();
RenderList<Sky, true>& SkyList();

}  // namespace engine
