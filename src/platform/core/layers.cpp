/*
 * Keeps one process-wide table of layer names behind a mutex and translates between names, indices
 * 0 to 31 and bit masks.
 */
#include "platform/core/layers.h"

#include <array>
#include <mutex>

namespace engine {

namespace {

struct LayerNames {
    std::mutex mutex;
    std::array<std::string, Layers::kCount> names{"Default", "TransparentFX", "Ignore Raycast",
                                                  "",        "Water",         "UI"};
};

LayerNames& Names() {
    static LayerNames names;
    return names;
}

}  // namespace

bool Layers::Define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount)
        return false;
    std::lock_guard lock(Names().mutex);
    Names().names[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so without this test an empty query would match
    // the first of them.
    if (name.empty())
        return -1;
    std::lock_guard lock(Names().mutex);
    // If two layers share a name, the lowest index wins.
    for (int i = 0; i < kCount; ++i) {
        if (Names().names[static_cast<std::size_t>(i)] == name)
            return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount)
        return {};
    std::lock_guard lock(Names().mutex);
    return Names().names[static_cast<std::size_t>(layer)];
}

// {"Default", "UI"} with the starting names gives bits 0 and 5, so 1 + 32 = 33. NameToLayer takes
// the non-recursive mutex itself, so it must not be held here.
LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask = 0;
    for (auto name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0)
            mask |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
