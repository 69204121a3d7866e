/*
 * Keeps layer names in a fixed table of 32 strings, where an empty string is an unnamed slot, and
 * turns names into indices and bit masks by linear search.
 */
#include "engine/core/Layers.h"

#include <stdexcept>

namespace engine {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[3] = "Ground";
    names_[4] = "Water";
    names_[5] = "UI";
    names_[6] = "Ragdoll";
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty name would otherwise match one, layer 7 in a
    // fresh table.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[static_cast<size_t>(layer)] : none;
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) throw std::out_of_range("layer " + std::to_string(layer));
    names_[static_cast<size_t>(layer)] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    // "Default" and "UI", layers 0 and 5, give 1 | 32 = 33.
    for (auto name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

}  // namespace engine
