/*
 * Multiplies a material's colour by the average of evenly spaced texels from its main texture,
 * leaving alpha out. Without a texture, or with fewer than four bytes per texel, the colour alone
 * is the answer.
 */
#include "engine/render/MaterialTint.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/Material.h"

namespace engine {
namespace {

constexpr int kGrid = 32;  // texels read along each side, at most

}  // namespace

glm::vec3 MaterialTint::Of(const Material& material) {
  const glm::vec3 color(material.color);
  const Texture2D* texture = material.mainTexture.get();
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->pixels.size() < static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4) {
    return color;
  }
  // A width of 256 gives step 8, read from x = 4 to 252. The minimum of 1 keeps the loops
  // advancing on textures narrower than the grid.
  const int stepX = std::max(1, texture->width / kGrid);
  const int stepY = std::max(1, texture->height / kGrid);
  glm::vec3 sum(0.0f);
  int count = 0;
  for (int y = stepY / 2; y < texture->height; y += stepY) {
    for (int x = stepX / 2; x < texture->width; x += stepX) {
      const std::uint8_t* p = &texture->pixels[(static_cast<size_t>(y) * static_cast<size_t>(texture->width) + static_cast<size_t>(x)) * 4];
      sum += glm::vec3(p[0], p[1], p[2]);
      ++count;
    }
  }
  return color * (sum / (255.0f * static_cast<float>(count)));
}

}  // namespace engine
