#include "engine/render/Texture2D.h"

#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  stbi_set_flip_vertically_on_load(1);
  stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("Texture " + file.string() + " could not be read: " + stbi_failure_reason());
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>();
  texture->width = w;
  texture->height = h;
  texture->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return texture;
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, std::uint32_t rgba) {
  auto texture = std::make_shared<Texture2D>();
  texture->width = width;
  texture->height = height;
  texture->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  const std::uint8_t px[4] = {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                              static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
  for (size_t i = 0; i < texture->pixels.size(); i += 4) std::memcpy(&texture->pixels[i], px, 4);
  return texture;
}

}  // namespace engine
