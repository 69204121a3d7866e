#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The 32 layer names of a scene. The first ones are fixed; a scene names the rest.
class Layers {
  public:
    Layers();
    // -1 when no layer has the name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    // A mask with the bits of the named layers; unknown names add nothing.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    static constexpr int kCount = 32;

  private:
    std::array<std::string, kCount> names_;
};

}  // namespace engine
