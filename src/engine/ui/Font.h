// A font face (FontFace: FreeType on the desktop, stb_truetype in the browser) with the glyph atlas every label using it draws from: glyphs are
// rasterised on first use at the pixel size asked for and packed into one texture whose red
// channel is coverage. The atlas grows upward as it fills (existing glyphs keep their pixels);
// when it cannot grow it starts over and bumps Generation(), so labels lay themselves out again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/Texture2D.h"
#include "engine/resources/Resource.h"
#include "engine/ui/FontFace.h"

namespace engine {

class Font : public Resource {
 public:
  static constexpr const char* kExtensions[] = {".ttf", ".otf", ".ttc"};
  // Face 0 of a font file (the resource loader's entry point).
  static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file);
  // A face of a font file or collection; null with a logged error when it cannot be read.
  static std::shared_ptr<Font> Open(const std::filesystem::path& file, int faceIndex);
  // The UI's Chinese font, Noto Sans CJK SC (fonts-noto-cjk). Null, with one logged error, when
  // no Chinese font is installed; labels then draw nothing.
  static std::shared_ptr<Font> Default();

  ~Font() override;

  struct Glyph {
    glm::ivec2 atlasPosition{0};  // lower-left pixel of the bitmap in the atlas
    glm::ivec2 size{0};           // bitmap size in pixels (0 for blanks)
    glm::vec2 bearing{0.0f};      // pen to the bitmap's left edge, baseline to its top, pixels
    float advance = 0.0f;         // pen movement, pixels
  };
  struct Metrics {
    float ascender = 0.0f;    // pixels above the baseline
    float descender = 0.0f;   // pixels below the baseline (negative)
    float lineHeight = 0.0f;  // baseline to baseline, pixels
  };

  // The glyph of a code point at a pixel size; a code point the face lacks gives its missing-glyph box.
  Glyph GetGlyph(char32_t codepoint, int pixelSize);
  Metrics GetMetrics(int pixelSize);
  std::string FamilyName() const;

  const std::shared_ptr<Texture2D>& Atlas() const { return atlas; }
  std::uint32_t Generation() const { return generation; }

 private:
  Font();
  bool SelectSize(int pixelSize);
  Glyph Rasterise(char32_t codepoint);
  bool Reserve(glm::ivec2 size, glm::ivec2& position);
  void StartOver();

  std::unique_ptr<FontFace> face;
  GlyphBitmap bitmap;  // reused by every glyph rasterised
  std::shared_ptr<Texture2D> atlas;
  std::unordered_map<std::uint64_t, Glyph> glyphs;  // key: pixel size << 32 | code point
  int selectedSize = 0;
  // Shelf packing: glyphs fill rows left to right; rows stack upward.
  int shelfY = 0;
  int shelfHeight = 0;
  int cursorX = 0;
  std::uint32_t generation = 0;
};

}  // namespace engine
