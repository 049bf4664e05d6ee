#include "engine/ui/Font.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kFirstAtlasHeight = 256;
constexpr int kMaxAtlasHeight = 4096;
constexpr int kPadding = 1;  // keeps filtering from bleeding between neighbours
constexpr int kMaxPixelSize = 512;

struct FontCandidate {
  const char* path;
  int faceIndex;
};

// Noto Sans CJK SC is face 2 of the collection (0 JP, 1 KR, 3 TC, 4 HK).
constexpr FontCandidate kChineseFonts[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
};

}  // namespace

struct Font::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

Font::Font() : face(std::make_unique<Face>()) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) { return Open(file, 0); }

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int faceIndex) {
  std::shared_ptr<Font> font(new Font());
  if (FT_Init_FreeType(&font->face->library) != 0) {
    Log::Error("Font: FreeType could not start.");
    return nullptr;
  }
  if (FT_New_Face(font->face->library, file.string().c_str(), faceIndex, &font->face->face) != 0) {
    Log::Error("Font " + file.string() + " (face " + std::to_string(faceIndex) + ") could not be read.");
    return nullptr;
  }
  font->atlas = Texture2D::Create(kAtlasWidth, kFirstAtlasHeight, 0);
  font->atlas->wrap = TextureWrap::Clamp;
  return font;
}

std::shared_ptr<Font> Font::Default() {
  static const std::shared_ptr<Font> font = [] {
    for (const FontCandidate& candidate : kChineseFonts) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(candidate.path, ec)) continue;
      if (std::shared_ptr<Font> opened = Open(candidate.path, candidate.faceIndex)) return opened;
    }
    Log::Error(std::string("Text: no Chinese font found (install fonts-noto-cjk for ") + kChineseFonts[0].path +
               "); labels are not drawn.");
    return std::shared_ptr<Font>();
  }();
  return font;
}

std::string Font::FamilyName() const { return face->face->family_name ? face->face->family_name : ""; }

bool Font::SelectSize(int pixelSize) {
  if (pixelSize == selectedSize) return true;
  if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
  selectedSize = pixelSize;
  return true;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (!SelectSize(pixelSize)) return {};
  const FT_Size_Metrics& m = face->face->size->metrics;
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

Font::Glyph Font::GetGlyph(char32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  if (!SelectSize(pixelSize)) return {};
  Glyph glyph = Rasterise(codepoint);
  glyphs[key] = glyph;
  return glyph;
}

Font::Glyph Font::Rasterise(char32_t codepoint) {
  FT_Face f = face->face;
  if (FT_Load_Glyph(f, FT_Get_Char_Index(f, codepoint), FT_LOAD_RENDER) != 0) return {};
  const FT_GlyphSlot slot = f->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  Glyph glyph;
  glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
  glyph.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
  const glm::ivec2 size(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
  if (size.x == 0 || size.y == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
  glm::ivec2 position;
  if (!Reserve(size, position)) return glyph;  // larger than the whole atlas: drawn as a blank
  glyph.size = size;
  glyph.atlasPosition = position;
  // Bitmap rows run top to bottom, the atlas's bottom to top.
  for (int row = 0; row < size.y; ++row) {
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    const int y = position.y + size.y - 1 - row;
    std::uint8_t* dst = atlas->pixels.data() + (static_cast<size_t>(y) * kAtlasWidth + position.x) * 4;
    for (int col = 0; col < size.x; ++col) std::memset(dst + col * 4, src[col], 4);
  }
  ++atlas->version;
  return glyph;
}

bool Font::Reserve(glm::ivec2 size, glm::ivec2& position) {
  if (size.x + kPadding > kAtlasWidth || size.y + kPadding > kMaxAtlasHeight) return false;
  if (cursorX + size.x + kPadding > kAtlasWidth) {
    shelfY += shelfHeight;
    cursorX = 0;
    shelfHeight = 0;
  }
  while (shelfY + size.y + kPadding > atlas->height) {
    if (atlas->height >= kMaxAtlasHeight) {
      StartOver();
      break;
    }
    // Rows are stored bottom to top, so new rows go on top and every glyph keeps its pixels.
    atlas->height *= 2;
    atlas->pixels.resize(static_cast<size_t>(kAtlasWidth) * static_cast<size_t>(atlas->height) * 4, 0);
    ++atlas->version;
  }
  position = {cursorX, shelfY};
  cursorX += size.x + kPadding;
  shelfHeight = std::max(shelfHeight, size.y + kPadding);
  return true;
}

void Font::StartOver() {
  glyphs.clear();
  std::fill(atlas->pixels.begin(), atlas->pixels.end(), 0);
  shelfY = 0;
  shelfHeight = 0;
  cursorX = 0;
  ++generation;
  ++atlas->version;
}

}  // namespace engine
