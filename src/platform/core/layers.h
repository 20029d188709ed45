#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

// The 32 named layers objects can be on; masks select layers for ray casts and cameras.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr LayerMask kEverything = 0xffffffffu;

    // Names a layer (overwriting an earlier name). Returns false for an index outside 0..31.
    static bool Define(int layer, std::string_view name);
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static bool Contains(LayerMask mask, int layer) {
        return layer >= 0 && layer < kCount && (mask & (1u << layer)) != 0;
    }
};

}  // namespace engine
