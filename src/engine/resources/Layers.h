// The project's named layers (0..31) and the bit masks that physics queries and cameras filter by.
// "Default" is 0, "UI" 5 and "HeavenlyBody" (the planet's colliders) 8; the other layers are unnamed.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kUI = 5;
  static constexpr int kHeavenlyBody = 8;
  static constexpr std::uint32_t kEverything = 0xFFFFFFFFu;

  // The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  // The name of a layer; empty for an unnamed or out-of-range layer.
  static std::string_view LayerToName(int layer);

  // The mask holding only `layer`'s bit; 0 for an out-of-range layer.
  static constexpr std::uint32_t Mask(int layer) {
    return layer >= 0 && layer < kCount ? (1u << static_cast<unsigned>(layer)) : 0u;
  }
  static constexpr bool Contains(std::uint32_t mask, int layer) { return (mask & Mask(layer)) != 0; }
  // The mask of every named layer; an unknown name is logged and adds nothing.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static std::uint32_t GetMask(std::span<const std::string> names);
};

}  // namespace engine
