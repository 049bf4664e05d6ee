/*
 * Opens a font file with stb_truetype and turns code points into 8-bit coverage bitmaps with
 * metrics in pixels. SetPixelSize sets the scale by which Metrics and Render multiply font units,
 * so it has to come before them. The macro below puts the library's function bodies into this
 * source file and must stand before the header that includes stb_truetype.h.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include "engine/ui/StbTrueTypeFace.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

std::unique_ptr<StbTrueTypeFace> StbTrueTypeFace::Open(const std::filesystem::path& file, int faceIndex) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size == 0 || size > kMaxFileBytes || faceIndex < 0) return nullptr;
  std::unique_ptr<StbTrueTypeFace> face(new StbTrueTypeFace());
  // stbtt_InitFont keeps a pointer into this buffer, not a copy, so bytes must stay unchanged for
  // as long as info is used.
  face->bytes.resize(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(face->bytes.data()), static_cast<std::streamsize>(size))) return nullptr;
  const unsigned char* data = face->bytes.data();
  // A collection lists its faces; a single font answers only for index 0.
  const int offset = stbtt_GetFontOffsetForIndex(data, faceIndex);
  if (offset < 0 || static_cast<std::uintmax_t>(offset) >= size) return nullptr;
  if (!stbtt_InitFont(&face->info, data, offset)) return nullptr;
  return face;
}

bool StbTrueTypeFace::SetPixelSize(int pixelSize) {
  if (pixelSize <= 0) return false;
  // FreeType's pixel size is the em square's, which is what this mapping takes too.
  scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  return scale > 0.0f;
}

FaceMetrics StbTrueTypeFace::Metrics() const {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // The descent is negative, so subtracting it adds to the line height: ascent 800, descent -200
  // and gap 90 at scale 0.02 give 16, -4 and 21.8.
  return {static_cast<float>(ascent) * scale, static_cast<float>(descent) * scale,
          static_cast<float>(ascent - descent + lineGap) * scale};
}

bool StbTrueTypeFace::Render(char32_t codepoint, GlyphBitmap& out) {
  const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  int advance = 0, leftBearing = 0;
  stbtt_GetGlyphHMetrics(&info, glyph, &advance, &leftBearing);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  out.advance = static_cast<float>(advance) * scale;
  // The library's box has y pointing down from the baseline; a top edge at y0 = -12 becomes a
  // bearing of 12 above it.
  out.bearing = {static_cast<float>(x0), static_cast<float>(-y0)};
  out.size = {x1 - x0, y1 - y0};
  out.coverage.clear();
  // A blank glyph such as a space still succeeds: it has an advance but no pixels.
  if (out.size.x <= 0 || out.size.y <= 0) {
    out.size = {0, 0};
    return true;
  }
  out.coverage.resize(static_cast<size_t>(out.size.x) * static_cast<size_t>(out.size.y));
  stbtt_MakeGlyphBitmap(&info, out.coverage.data(), out.size.x, out.size.y, out.size.x, scale, scale, glyph);
  return true;
}

std::string StbTrueTypeFace::FamilyName() const {
  // Name id 1 (family), Microsoft platform, Unicode BMP, any language: UTF-16 big-endian.
  int length = 0;
  const char* name = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP,
                                             STBTT_MS_LANG_ENGLISH, 1);
  std::string family;
  for (int i = 0; name && i + 1 < length; i += 2) {
    // Only ASCII characters are kept; others are dropped from the name.
    const unsigned high = static_cast<unsigned char>(name[i]);
    const unsigned low = static_cast<unsigned char>(name[i + 1]);
    if (high == 0 && low < 0x80) family.push_back(static_cast<char>(low));
  }
  return family;
}

}  // namespace engine

#ifdef CRATER_FONT_STB
namespace engine {

std::unique_ptr<FontFace> OpenFontFace(const std::filesystem::path& file, int faceIndex) {
  return StbTrueTypeFace::Open(file, faceIndex);
}

}  // namespace engine
#endif
