// One face of a font file as Font needs it: metrics and coverage bitmaps at a pixel size. The
// desktop rasterises with FreeType; the browser build, which has no FreeType, with stb_truetype.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct FaceMetrics {
  float ascender = 0.0f;    // pixels above the baseline
  float descender = 0.0f;   // pixels below the baseline (negative)
  float lineHeight = 0.0f;  // baseline to baseline, pixels
};

struct GlyphBitmap {
  glm::ivec2 size{0};                // pixels; 0 for blanks
  glm::vec2 bearing{0.0f};           // pen to the left edge, baseline to the top, pixels
  float advance = 0.0f;              // pen movement, pixels
  std::vector<std::uint8_t> coverage;  // rows top to bottom, size.x bytes each
};

class FontFace {
 public:
  virtual ~FontFace() = default;
  // False when the face cannot take this size.
  virtual bool SetPixelSize(int pixelSize) = 0;
  virtual FaceMetrics Metrics() const = 0;
  // The glyph of a code point at the current size (the face's missing-glyph box when it lacks
  // one); false when it cannot be rendered.
  virtual bool Render(char32_t codepoint, GlyphBitmap& out) = 0;
  virtual std::string FamilyName() const = 0;
};

// The build's rasteriser; null when the file or the face cannot be read (the caller logs).
std::unique_ptr<FontFace> OpenFontFace(const std::filesystem::path& file, int faceIndex);

}  // namespace engine
