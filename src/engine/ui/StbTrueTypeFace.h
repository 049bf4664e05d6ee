// The browser build's font rasteriser (stb_truetype: no library to port), also built on the
// desktop so tests can hold it against FreeType. Reads the whole font file into memory.
#pragma once

#include <cstdint>
#include <vector>

#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "engine/ui/FontFace.h"

namespace engine {

class StbTrueTypeFace final : public FontFace {
 public:
  // Fonts are a few megabytes; a file far beyond that is not one the game ships.
  static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;
  static std::unique_ptr<StbTrueTypeFace> Open(const std::filesystem::path& file, int faceIndex);

  bool SetPixelSize(int pixelSize) override;
  FaceMetrics Metrics() const override;
  bool Render(char32_t codepoint, GlyphBitmap& out) override;
  std::string FamilyName() const override;

 private:
  StbTrueTypeFace() = default;
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  float scale = 1.0f;
};

}  // namespace engine
