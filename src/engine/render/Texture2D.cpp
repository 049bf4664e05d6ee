#include "engine/render/Texture2D.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// Removes the image data chunks of a PNG that hold no data (the format allows them): the decoder
// copies an empty one from a null buffer, which is undefined behaviour. The picture is unchanged.
void DropEmptyImageData(std::vector<std::uint8_t>& png) {
  if (png.size() < sizeof kPngSignature || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), png.begin())) {
    return;
  }
  std::size_t chunk = sizeof kPngSignature;
  while (png.size() - chunk >= 12) {
    const std::uint32_t length = BigEndian32(&png[chunk]);
    if (length == 0 && std::equal(png.begin() + chunk + 4, png.begin() + chunk + 8, "IDAT")) {
      png.erase(png.begin() + chunk, png.begin() + chunk + 12);
      continue;
    }
    if (length > png.size() - chunk - 12) return;
    chunk += 12 + length;
  }
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Texture " + file.string() + " could not be read: the file cannot be opened");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    Log::Error("Texture " + file.string() + " could not be read: " + (bytes.empty() ? "it is empty" : "it is too large"));
    return nullptr;
  }
  DropEmptyImageData(bytes);
  int w = 0, h = 0, channels = 0;
  stbi_set_flip_vertically_on_load(1);
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    // The decoder gives no reason for some broken files.
    const char* reason = stbi_failure_reason();
    Log::Error("Texture " + file.string() + " could not be read: " + (reason ? reason : "it is not a PNG image"));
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
