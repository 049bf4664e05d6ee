/*
 * Opens font faces and serves glyphs from a cache, rasterising into a shared atlas on a miss. A
 * lookup in GetGlyph selects the size on the face, renders the bitmap, reserves a place on a shelf
 * and copies the coverage in. The face holds one current size, so SelectSize has to come before
 * metrics or rendering. When the atlas is full at its greatest height, StartOver empties both
 * cache and texture, and atlas positions handed out earlier no longer hold.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/ui/FontFace.h"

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

// Noto Sans CJK SC is face 2 of the collection (0 JP, 1 KR, 3 TC, 4 HK). A build that ships its
// own cut of the font (the browser's) looks there first.
constexpr FontCandidate kChineseFonts[] = {
#ifdef CRATER_BUNDLED_FONT
    {CRATER_BUNDLED_FONT, 0},
#endif
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0},
};

}  // namespace

Font::Font() = default;

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file) { return Open(file, 0); }

std::shared_ptr<Font> Font::Open(const std::filesystem::path& file, int faceIndex) {
  std::shared_ptr<Font> font(new Font());
  font->face = OpenFontFace(file, faceIndex);
  if (!font->face) {
    Log::Error("Font " + file.string() + " (face " + std::to_string(faceIndex) + ") could not be read.");
    return nullptr;
  }
  // Starts short, since Reserve doubles the height on demand; the width stays fixed because
  // growing it would move every stored row.
  font->atlas = Texture2D::Create(kAtlasWidth, kFirstAtlasHeight, 0);
  font->atlas->wrap = TextureWrap::Clamp;
  return font;
}

std::shared_ptr<Font> Font::Default() {
  // The search runs once, on the first call, and its result is kept even when it is null, which is
  // why a missing font is logged here a single time.
  static const std::shared_ptr<Font> font = [] {
    for (const FontCandidate& candidate : kChineseFonts) {
      // With an error code, a path that cannot be checked counts as absent instead of throwing.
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

std::string Font::FamilyName() const { return face->FamilyName(); }

bool Font::SelectSize(int pixelSize) {
  // Skips the face call when the size is already current; a failed change leaves the remembered
  // size as it was.
  if (pixelSize == selectedSize) return true;
  if (!face->SetPixelSize(pixelSize)) return false;
  selectedSize = pixelSize;
  return true;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (!SelectSize(pixelSize)) return {};
  const FaceMetrics m = face->Metrics();
  return {m.ascender, m.descender, m.lineHeight};
}

Font::Glyph Font::GetGlyph(char32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  // The size sits above the 32 bits of the code point, so the same character at sizes 16 and 32
  // gets two entries.
  const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
  if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
  if (!SelectSize(pixelSize)) return {};
  Glyph glyph = Rasterise(codepoint);
  // Stored only after Rasterise returns, because Rasterise may clear the whole map through
  // StartOver. Blanks and failed renders are cached too, so they are not tried again on each
  // lookup.
  glyphs[key] = glyph;
  return glyph;
}

Font::Glyph Font::Rasterise(char32_t codepoint) {
  if (!face->Render(codepoint, bitmap)) return {};
  Glyph glyph;
  glyph.advance = bitmap.advance;
  glyph.bearing = bitmap.bearing;
  const glm::ivec2 size = bitmap.size;
  // A blank such as a space still returns its advance, so the pen moves, but takes no atlas room.
  if (size.x == 0 || size.y == 0) return glyph;
  glm::ivec2 position;
  if (!Reserve(size, position)) return glyph;  // larger than the whole atlas: drawn as a blank
  glyph.size = size;
  glyph.atlasPosition = position;
  // Bitmap rows run top to bottom, the atlas's bottom to top.
  for (int row = 0; row < size.y; ++row) {
    const std::uint8_t* src = bitmap.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(size.x);
    // For a bitmap 10 rows high placed at y 0, source row 0 lands on atlas row 9 and row 9 on
    // atlas row 0.
    const int y = position.y + size.y - 1 - row;
    std::uint8_t* dst = atlas->pixels.data() + (static_cast<size_t>(y) * kAtlasWidth + position.x) * 4;
    // Writes the coverage to all four channels of the pixel.
    for (int col = 0; col < size.x; ++col) std::memset(dst + col * 4, src[col], 4);
  }
  ++atlas->version;
  return glyph;
}

bool Font::Reserve(glm::ivec2 size, glm::ivec2& position) {
  if (size.x + kPadding > kAtlasWidth || size.y + kPadding > kMaxAtlasHeight) return false;
  // Opens a new shelf above the current one when the glyph would cross the right edge: cursor 1000
  // plus width 30 plus padding is 1031, over 1024.
  if (cursorX + size.x + kPadding > kAtlasWidth) {
    shelfY += shelfHeight;
    cursorX = 0;
    shelfHeight = 0;
  }
  while (shelfY + size.y + kPadding > atlas->height) {
    if (atlas->height >= kMaxAtlasHeight) {
      // Leaving the loop here is enough: the shelf is back at 0, and the check at the top has
      // shown that the glyph fits an empty atlas.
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
  // The tallest glyph sets the shelf's height, and so where the next shelf begins.
  shelfHeight = std::max(shelfHeight, size.y + kPadding);
  return true;
}

void Font::StartOver() {
  glyphs.clear();
  std::fill(atlas->pixels.begin(), atlas->pixels.end(), 0);
  shelfY = 0;
  shelfHeight = 0;
  cursorX = 0;
  // Tells holders of old glyphs that their atlas positions are stale.
  ++generation;
  ++atlas->version;
}

}  // namespace engine
