// The desktop's font rasteriser: a FreeType face (hinted, as the desktop's pictures were made).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/ui/FontFace.h"

namespace engine {

class FreeTypeFace final : public FontFace {
 public:
  static std::unique_ptr<FreeTypeFace> Open(const std::filesystem::path& file, int faceIndex);
  ~FreeTypeFace() override;
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  bool SetPixelSize(int pixelSize) override;
  FaceMetrics Metrics() const override;
  bool Render(char32_t codepoint, GlyphBitmap& out) override;
  std::string FamilyName() const override;

 private:
  FreeTypeFace() = default;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

}  // namespace engine
