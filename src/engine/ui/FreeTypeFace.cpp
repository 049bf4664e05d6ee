/*
 * Backs the font face interface with FreeType. Each object owns its own library handle and one
 * face, both set up by Open before any other method may run. SetPixelSize changes state inside the
 * face, and both Metrics and Render read their results at that size.
 */
#include "engine/ui/FreeTypeFace.h"

#include <cstring>

namespace engine {

std::unique_ptr<FontFace> OpenFontFace(const std::filesystem::path& file, int faceIndex) {
  return FreeTypeFace::Open(file, faceIndex);
}

std::unique_ptr<FreeTypeFace> FreeTypeFace::Open(const std::filesystem::path& file, int faceIndex) {
  std::unique_ptr<FreeTypeFace> face(new FreeTypeFace());
  if (FT_Init_FreeType(&face->library) != 0) return nullptr;
  // Returning early is enough to clean up: the destructor releases the handles that are not null.
  if (FT_New_Face(face->library, file.string().c_str(), faceIndex, &face->face) != 0) return nullptr;
  return face;
}

FreeTypeFace::~FreeTypeFace() {
  // The face must go first, since closing the library also destroys the faces it still holds.
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
}

bool FreeTypeFace::SetPixelSize(int pixelSize) {
  // A width of 0 tells FreeType to use the height for both.
  return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
}

FaceMetrics FreeTypeFace::Metrics() const {
  const FT_Size_Metrics& m = face->size->metrics;
  // FreeType gives these in 1/64 pixel, so 1216 becomes 19.
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

bool FreeTypeFace::Render(char32_t codepoint, GlyphBitmap& out) {
  // A code point the face lacks maps to glyph index 0, the missing-glyph box, so it still renders.
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.advance = static_cast<float>(slot->advance.x) / 64.0f;
  out.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
  out.size = {0, 0};
  out.coverage.clear();
  // Empty bitmaps, and those not in 8-bit grey, count as success with size 0, keeping the advance
  // set above.
  if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return true;
  out.size = {static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
  out.coverage.resize(static_cast<size_t>(out.size.x) * static_cast<size_t>(out.size.y));
  for (int row = 0; row < out.size.y; ++row) {
    // Copied row by row because the source steps by its pitch, which can be wider than the row,
    // while the output is packed tightly.
    std::memcpy(out.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(out.size.x),
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, static_cast<size_t>(out.size.x));
  }
  return true;
}

std::string FreeTypeFace::FamilyName() const { return face->family_name ? face->family_name : ""; }

}  // namespace engine
