#include "engine/render/GpuTextureCache.h"

#include <epoxy/gl.h>

namespace engine {

GpuTextureCache::GpuTextureCache() {
  glGenTextures(1, &white);
  Upload(*Texture2D::Create(1, 1), white);
}

GpuTextureCache::~GpuTextureCache() {
  for (auto& [key, entry] : entries) glDeleteTextures(1, &entry.name);
  glDeleteTextures(1, &white);
}

bool GpuTextureCache::HasMipmaps(const Texture2D& texture) {
  // Tiled surface textures are seen from afar; mipmaps keep them from shimmering.
  return texture.filter == TextureFilter::Linear && texture.wrap == TextureWrap::Repeat;
}

bool GpuTextureCache::Usable(const Texture2D& texture) {
  return texture.width > 0 && texture.height > 0 &&
         texture.pixels.size() >= static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4;
}

void GpuTextureCache::Upload(const Texture2D& texture, std::uint32_t name) {
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texture.pixels.data());
  const bool repeat = texture.wrap == TextureWrap::Repeat;
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  const bool linear = texture.filter == TextureFilter::Linear;
  // The nearest level is enough for the noisy detail of tiled surface textures and spares a
  // software rasteriser half the fetches.
  const bool mipmaps = HasMipmaps(texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : (linear ? GL_LINEAR : GL_NEAREST));
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

std::uint32_t GpuTextureCache::Get(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || !Usable(*texture)) return white;
  Entry& entry = entries[texture.get()];
  // A freed texture's address can come back for a new one: the weak owner tells them apart.
  if (entry.name == 0 || entry.owner.lock() != texture || entry.version != texture->version) {
    if (entry.name == 0) glGenTextures(1, &entry.name);
    entry.owner = texture;
    entry.version = texture->version;
    Upload(*texture, entry.name);
  }
  return entry.name;
}

void GpuTextureCache::Sweep() {
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
