// GPU copies of textures, uploaded on first use and again when a texture's version changes;
// copies of textures that no longer exist are freed by Sweep. Kept per renderer (per GL
// context), because textures are shared resources that outlive any one context.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture2D.h"

namespace engine {

class GpuTextureCache {
 public:
  GpuTextureCache();
  ~GpuTextureCache();
  GpuTextureCache(const GpuTextureCache&) = delete;
  GpuTextureCache& operator=(const GpuTextureCache&) = delete;

  // The GL texture name; a plain white texture for null or an unusable image.
  std::uint32_t Get(const std::shared_ptr<Texture2D>& texture);
  std::uint32_t White() const { return white; }
  // Whether a usable texture's GPU copy has mipmaps (tiled surface textures do).
  static bool HasMipmaps(const Texture2D& texture);
  // Whether Get gives the texture's own copy rather than the plain white one.
  static bool Usable(const Texture2D& texture);
  void Sweep();

 private:
  struct Entry {
    std::uint32_t name = 0;
    std::uint32_t version = 0;
    std::weak_ptr<Texture2D> owner;
  };
  static void Upload(const Texture2D& texture, std::uint32_t name);

  std::unordered_map<const Texture2D*, Entry> entries;
  std::uint32_t white = 0;
};

}  // namespace engine
