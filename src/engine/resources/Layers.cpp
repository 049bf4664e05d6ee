/*
 * Translates between layer names and numbers through one constant table, and builds masks from
 * names on top of that lookup.
 */
#include "engine/resources/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Indexed by layer number; the slots not set here stay empty, which marks a layer as unnamed.
constexpr std::array<std::string_view, Layers::kCount> kNames = [] {
  std::array<std::string_view, Layers::kCount> names{};
  names[Layers::kDefault] = "Default";
  names[Layers::kUI] = "UI";
  names[Layers::kHeavenlyBody] = "HeavenlyBody";
  return names;
}();

std::uint32_t MaskBit(std::string_view name) {
  const int layer = Layers::NameToLayer(name);
  if (layer < 0) {
    Log::Warning("Layers: no layer named \"" + std::string(name) + "\"; it adds nothing to the mask");
    return 0;
  }
  return Layers::Mask(layer);
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Without this test an empty name would match the first unnamed slot, layer 1.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (kNames[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return kNames[static_cast<size_t>(layer)];
}

// {"Default", "UI"} gives 1 | 32 = 33; no names give 0.
std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (std::string_view name : names) mask |= MaskBit(name);
  return mask;
}

std::uint32_t Layers::GetMask(std::span<const std::string> names) {
  std::uint32_t mask = 0;
  for (const std::string& name : names) mask |= MaskBit(name);
  return mask;
}

}  // namespace engine
