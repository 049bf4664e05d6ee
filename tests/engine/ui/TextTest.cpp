#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/LineBreaker.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

const std::string kAttackTip = "请选择武器进攻！";

class TextTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (!Font::Default()) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  }
  Text* MakeLabel(const std::string& content, glm::vec2 size, int fontSize = 40) {
    canvas = canvas ? canvas : MakeCanvas();
    RectTransform* rt = MakeRect("lbl", canvas->transform, {0, 0}, size);
    Text* label = rt->gameObject->AddComponent<Text>();
    label->text = content;
    label->fontSize = fontSize;
    return label;
  }
  // Coverage summed over the atlas pixels (red channel) of a glyph.
  static long Coverage(const Texture2D& atlas, glm::ivec4 r) {
    long sum = 0;
    for (int y = r.y; y < r.y + r.w; ++y) {
      for (int x = r.x; x < r.x + r.z; ++x) sum += atlas.pixels[(static_cast<size_t>(y) * atlas.width + x) * 4];
    }
    return sum;
  }
  Canvas* canvas = nullptr;
};

TEST_F(TextTest, ChineseTipLaysOutVisibleGlyphsAndDrawsThemFromTheAtlas) {
  Text* label = MakeLabel(kAttackTip, {800, 100});
  ASSERT_EQ(label->GetGlyphs().size(), 8u);  // seven characters and the full-width "！"
  const Texture2D& atlas = *label->font->Atlas();
  for (const Text::PlacedGlyph& g : label->GetGlyphs()) {
    EXPECT_GT(g.local.width, 2.0f);
    EXPECT_GT(Coverage(atlas, g.atlasRect), 255 * 4);
  }
  // Full-width characters advance one em each.
  EXPECT_NEAR(label->PreferredWidth(), 8 * 40.0f, 1.0f);
  EXPECT_EQ(label->font->FamilyName(), "Noto Sans CJK SC");

  Step();
  const std::vector<UiQuad>& quads = UiDrawList::Frame().Quads();
  ASSERT_EQ(quads.size(), 8u);
  for (const UiQuad& q : quads) {
    EXPECT_TRUE(q.alphaTexture);
    EXPECT_EQ(q.texture, label->font->Atlas());
    EXPECT_GT(q.uv.z, q.uv.x);
    EXPECT_GT(q.uv.w, q.uv.y);
    EXPECT_EQ(q.color, label->color);
  }
  // Left to right on one line, inside the label's rect on screen.
  const Rect box = label->GetRectTransform()->GetScreenRect();
  for (size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].corners[0].x, quads[i - 1].corners[0].x);
  EXPECT_GE(quads.front().corners[0].x, box.x);
  EXPECT_LE(quads.back().corners[2].y, box.y + box.height);
}

TEST_F(TextTest, WrapsAtTheRectWidthWithoutStartingALineWithClosingPunctuation) {
  // Room for seven characters: the "！" may not start a line, so "攻！" moves down together.
  Text* label = MakeLabel(kAttackTip, {7 * 40 + 10, 300});
  EXPECT_EQ(label->LineCount(), 2);
  std::set<float> baselines;
  for (const Text::PlacedGlyph& g : label->GetGlyphs()) baselines.insert(std::round(g.local.y + g.local.height));
  EXPECT_GE(baselines.size(), 2u);

  const std::u32string codepoints = DecodeUtf8(kAttackTip);
  const std::vector<TextLine> lines = BreakLines(codepoints, *label->font, 40, 7 * 40 + 10);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].end - lines[0].begin, 6);
  EXPECT_EQ(codepoints.substr(static_cast<size_t>(lines[1].begin)), U"攻！");

  // Latin words wrap at spaces, and a newline always breaks.
  const std::u32string latin = U"speed x2 now\nok";
  const std::vector<TextLine> words = BreakLines(latin, *label->font, 40, 200);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(latin.substr(static_cast<size_t>(words[1].begin), 3), U"now");
  EXPECT_EQ(latin.substr(static_cast<size_t>(words[2].begin)), U"ok");

  // Without wrapping only newlines break; lines below the rect are dropped.
  label->text = "当前速度为2倍速...\n已暂停...";
  label->horizontalOverflow = Text::HorizontalWrap::Overflow;
  EXPECT_EQ(label->LineCount(), 2);
  label->GetRectTransform()->SetSizeDelta({290, 60});
  EXPECT_EQ(label->LineCount(), 1);
  EXPECT_GT(label->PreferredHeight(), 60.0f);
}

TEST_F(TextTest, AlignmentPlacesTheLinesInTheRect) {
  Text* label = MakeLabel("武器", {600, 300});
  const Rect r = label->GetRectTransform()->GetRect();
  for (TextAnchor anchor : {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
    SCOPED_TRACE(static_cast<int>(anchor));
    label->alignment = anchor;
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const Text::PlacedGlyph& g : label->GetGlyphs()) {
      lo = std::min(lo, g.local.x);
      hi = std::max(hi, g.local.x + g.local.width);
      bottom = std::min(bottom, g.local.y);
      top = std::max(top, g.local.y + g.local.height);
    }
    // Gaps to the rect's edges, allowing for side bearings and the line's leading.
    const float leftGap = lo - r.x, rightGap = r.x + r.width - hi;
    const float bottomGap = bottom - r.y, topGap = r.y + r.height - top;
    // Spare space splits by the anchor: all on the right for left alignment, half each when centred.
    const glm::vec2 f = AnchorFraction(anchor);
    EXPECT_NEAR(leftGap, (leftGap + rightGap) * f.x, 6.0f);
    EXPECT_NEAR(bottomGap, (bottomGap + topGap) * f.y, 14.0f);
    EXPECT_GT(std::min({leftGap, rightGap, bottomGap, topGap}), -1.0f);
  }
}

TEST(Utf8Test, MalformedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"武器", U"武器"},
      {"a\x80" "b", U"a\uFFFDb"},
      {"\xE8\xAF", U"\uFFFD"},                // truncated at the end
      {"\xE8\xAF" "x", U"\uFFFDx"},           // truncated before an ASCII byte
      {"\xC0\xAF", U"\uFFFD\uFFFD"},          // overlong lead, stray continuation
      {"\xE0\x80\xAF", U"\uFFFD"},            // overlong three-byte form
      {"\xED\xA0\x80", U"\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},        // past U+10FFFF
      {"\xF0\x9F\x92\xA3!", U"\U0001F4A3!"},  // four bytes
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(FontTest, AtlasGrowsUpwardKeepingTheGlyphsItHolds) {
  const char* path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  std::shared_ptr<Font> font = Font::Open(path, 2);
  ASSERT_NE(font, nullptr);
  const Texture2D& atlas = *font->Atlas();
  const Font::Glyph first = font->GetGlyph(U'武', 100);
  const glm::ivec4 firstRect(first.atlasPosition, first.size);
  auto coverage = [&atlas](glm::ivec4 r) {
    long sum = 0;
    for (int y = r.y; y < r.y + r.w; ++y) {
      for (int x = r.x; x < r.x + r.z; ++x) sum += atlas.pixels[(static_cast<size_t>(y) * atlas.width + x) * 4];
    }
    return sum;
  };
  const long before = coverage(firstRect);
  const int height = atlas.height;
  const std::uint32_t version = atlas.version;
  ASSERT_GT(before, 0);
  for (char32_t c = 0x4E00; c < 0x4E00 + 60; ++c) font->GetGlyph(c, 100);  // more than the first atlas holds
  EXPECT_GT(atlas.height, height);
  EXPECT_GT(atlas.version, version);
  EXPECT_EQ(font->Generation(), 0u);
  EXPECT_EQ(coverage(firstRect), before);
  const Font::Glyph again = font->GetGlyph(U'武', 100);
  EXPECT_EQ(again.atlasPosition, first.atlasPosition);
}

TEST(FontTest, UnreadableFontLogsAndGivesNone) {
  LogCapture log;
  EXPECT_EQ(Font::Open("/nonexistent/font.ttf", 0), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/font.ttf"), 1);
}

// A label whose text is longer than a short string's own storage (a destruction meter's, redrawn
// every frame) is checked against its layout every frame: while nothing changes, that allocates
// nothing; a new text of the same length lays out again, still without allocating a new key.
TEST_F(TextTest, AnUnchangedLongLabelDrawnEveryFrameAllocatesNothing) {
  Text* label = MakeLabel("破坏度 12.5%  最高 40.0%", {600, 60});
  StepFrames(2);
  const int lines = label->LineCount();
  label->PreferredSize(0);
  const std::int64_t before = testing::AllocationCount();
  for (int i = 0; i < 30; ++i) {
    Step();
    EXPECT_EQ(label->LineCount(), lines);
    label->PreferredSize(0);
  }
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  const size_t glyphsBefore = label->GetGlyphs().size();
  label->text = "破坏度 13.5%  最高 40.0%";
  Step();
  EXPECT_EQ(label->GetGlyphs().size(), glyphsBefore) << "laid out again for the new text";
}

// A meter's label gets a new text of about the same length every few frames: once its glyphs are
// in the atlas, laying it out again (and measuring its width) allocates nothing.
TEST_F(TextTest, ALabelWhoseTextKeepsChangingAllocatesNothingOnceItsGlyphsAreKnown) {
  Text* label = MakeLabel("破坏度 10.5%  最高 40.0%", {600, 60});
  std::vector<std::string> texts;
  for (int i = 0; i < 10; ++i) texts.push_back("破坏度 1" + std::to_string(i) + ".5%  最高 40.0%");
  for (const std::string& t : texts) {  // every glyph drawn once
    label->text = t;
    Step();
    label->PreferredSize(0);
  }
  const std::int64_t before = testing::AllocationCount();
  for (int round = 0; round < 3; ++round) {
    for (const std::string& t : texts) {
      label->text = t;
      Step();
      EXPECT_GT(label->PreferredSize(0), 0.0f);
      EXPECT_FALSE(label->GetGlyphs().empty());
    }
  }
  EXPECT_EQ(testing::AllocationCount() - before, 0);
}

// A meter's share gains a digit mid-battle ("9.9%" becomes "10.0%"): with room reserved in the
// label's text for its longest figures, the longer text is written and laid out without allocating.
TEST_F(TextTest, ALabelWithRoomReservedGrowsIntoItWithoutAllocating) {
  Text* label = MakeLabel("破坏度 1.0%  最高 0.0%", {600, 60});  // every glyph the longer text has
  label->text.reserve(64);
  Step();
  label->PreferredSize(0);
  label->text.assign("破坏度 9.9%  最高 9.9%");
  Step();
  label->PreferredSize(0);
  const size_t glyphsBefore = label->GetGlyphs().size();
  const std::int64_t before = testing::AllocationCount();
  label->text.assign("破坏度 10.0%  最高 10.0%");
  Step();
  EXPECT_GT(label->PreferredSize(0), 0.0f);
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  EXPECT_EQ(label->GetGlyphs().size(), glyphsBefore + 2) << "laid out again for the longer text";
}

}  // namespace
}  // namespace engine
