/*
 * Compares two font rasterisers on the same face and pixel size, using FreeType as the yardstick
 * for stb_truetype. The fixture opens both and skips its tests if the font is not installed. Glyph
 * boxes, advances, ink and line metrics must agree within small tolerances rather than exactly. A
 * separate test without the fixture feeds the stb_truetype opener files and face numbers it must
 * refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>

#include "engine/TempDir.h"
#include "engine/ui/FreeTypeFace.h"
#include "engine/ui/StbTrueTypeFace.h"

namespace {

// The UI's font: Noto Sans CJK SC, face 2 of the collection.
constexpr const char* kCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kFace = 2;
constexpr int kPixels = 24;

class FontFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the null faces are never used.
    if (!std::ifstream(kCollection)) GTEST_SKIP() << kCollection << " is not installed (fonts-noto-cjk)";
    freeType = engine::FreeTypeFace::Open(kCollection, kFace);
    stb = engine::StbTrueTypeFace::Open(kCollection, kFace);
    ASSERT_NE(freeType, nullptr);
    ASSERT_NE(stb, nullptr);
    // Both faces get the same size before any glyph or metric is read; otherwise the comparisons
    // would mean nothing.
    ASSERT_TRUE(freeType->SetPixelSize(kPixels));
    ASSERT_TRUE(stb->SetPixelSize(kPixels));
  }

  std::unique_ptr<engine::FreeTypeFace> freeType;
  std::unique_ptr<engine::StbTrueTypeFace> stb;
};

// The browser's rasteriser must lay text out as the desktop's does: same advances, boxes and
// ink within a pixel or two (FreeType hints, stb_truetype does not).
TEST_F(FontFaceTest, TheBrowsersFaceMatchesTheDesktopsGlyphForGlyph) {
  for (const char32_t c : {U'A', U'g', U'1', U'.', U'中', U'级', U'炸', U'，', U'…'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    engine::GlyphBitmap desktop, browser;
    ASSERT_TRUE(freeType->Render(c, desktop));
    ASSERT_TRUE(stb->Render(c, browser));
    EXPECT_NEAR(browser.advance, desktop.advance, 1.0f);
    EXPECT_NEAR(browser.size.x, desktop.size.x, 2);
    EXPECT_NEAR(browser.size.y, desktop.size.y, 2);
    EXPECT_NEAR(browser.bearing.x, desktop.bearing.x, 1.5f);
    EXPECT_NEAR(browser.bearing.y, desktop.bearing.y, 1.5f);
    // One coverage value per pixel, row by row with no padding. Checked before summing, so that
    // the ink total covers exactly the glyph's box.
    ASSERT_EQ(browser.coverage.size(), static_cast<size_t>(browser.size.x) * static_cast<size_t>(browser.size.y));
    // The 0.0 start makes the sum a double; an integer start would make it an int.
    const double ink = std::accumulate(browser.coverage.begin(), browser.coverage.end(), 0.0);
    const double desktopInk = std::accumulate(desktop.coverage.begin(), desktop.coverage.end(), 0.0);
    EXPECT_GT(ink, 0.0);
    // Total ink may differ by a fifth either way, which allows for hinting but not for a wrong or
    // missing glyph.
    EXPECT_NEAR(ink / desktopInk, 1.0, 0.2);
  }
}

TEST_F(FontFaceTest, MetricsAndBlanksAgree) {
  const engine::FaceMetrics desktop = freeType->Metrics(), browser = stb->Metrics();
  EXPECT_NEAR(browser.ascender, desktop.ascender, 1.5f);
  EXPECT_NEAR(browser.descender, desktop.descender, 1.5f);
  EXPECT_NEAR(browser.lineHeight, desktop.lineHeight, 1.5f);
  engine::GlyphBitmap space;
  // A blank is a success with an empty bitmap, not a failure, and its advance must still move the
  // pen.
  ASSERT_TRUE(stb->Render(U' ', space));
  EXPECT_EQ(space.size, glm::ivec2(0));
  EXPECT_TRUE(space.coverage.empty());
  EXPECT_GT(space.advance, 0.0f);
  EXPECT_EQ(stb->FamilyName(), freeType->FamilyName());
  EXPECT_FALSE(stb->SetPixelSize(0));
}

// Files that are not the font asked for give no face, never a crash.
TEST(StbTrueTypeFace, OpensNothingFromABadFileOrAFaceTheFileLacks) {
  engine::TempDir dir;
  const auto notAFont = dir.path / "notes.ttf";
  std::ofstream(notAFont) << "plain text, no tables";
  const auto empty = dir.path / "empty.ttf";
  // The temporary stream creates the file and closes it at the end of the statement, leaving it
  // zero bytes long.
  std::ofstream{empty};
  struct Case {
    std::filesystem::path file;
    int face;
  };
  // Covers a file without tables, an empty one, a missing one, a directory, and a collection asked
  // for a face number too high or negative.
  for (const Case& c : {Case{notAFont, 0}, Case{empty, 0}, Case{dir.path / "missing.ttf", 0}, Case{dir.path, 0},
                        Case{kCollection, 40}, Case{kCollection, -1}}) {
    SCOPED_TRACE(c.file.string() + " face " + std::to_string(c.face));
    EXPECT_EQ(engine::StbTrueTypeFace::Open(c.file, c.face), nullptr);
  }
}

}  // namespace
