// An RGBA8 image kept on the CPU; the renderer uploads it on first draw and again whenever
// `version` changes. Loaded from PNG as a resource ("Texture/UI/Button_Jineng").
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/resources/Resource.h"

namespace engine {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Linear, Nearest };

class Texture2D : public Resource {
 public:
  static constexpr const char* kExtensions[] = {".png"};
  static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& file);
  static std::shared_ptr<Texture2D> Create(int width, int height, std::uint32_t rgba = 0xffffffffu);

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows bottom to top, 4 bytes a pixel
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Linear;
  std::uint32_t version = 1;  // bump after changing pixels

  // Renderer-owned GPU name and the version it holds; 0 = not uploaded.
  std::uint32_t gpuHandle = 0;
  std::uint32_t gpuVersion = 0;
};

}  // namespace engine
