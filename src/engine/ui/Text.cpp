/*
 * Lays out a label's text as glyph quads in its local space and emits them for drawing. The
 * queries first compare a key of what the result depends on with the cached one, and do the work
 * again only when it differs. The font measures in pixels and the layout in canvas units, so
 * values are converted by fontSize / pixelSize. Both layout and width measurement overwrite
 * codepoints and lines, so nothing may be kept there between calls.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LineBreaker.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// A larger label keeps its full size, drawn from enlarged glyphs: 800 wanted pixels become 512,
// and unitsPerPixel grows to match.
constexpr int kMaxPixelSize = 512;

// The scale of the root canvas above (screen pixels per canvas unit); 1 outside a canvas.
float RootCanvasScale(const GameObject& go) {
  float scale = 1.0f;
  for (const Transform* t = go.transform; t; t = t->Parent()) {
    if (const Canvas* canvas = t->gameObject->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
      scale = canvas->ScaleFactor();
    }
  }
  return scale;
}

}  // namespace

Text::Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }

Font* Text::ResolveFont() {
  // The default is stored in the public font field, so from then on the label holds it like a font
  // that was set.
  if (!font) font = Font::Default();
  return font.get();
}

int Text::PixelSize() const {
  // 0 tells EnsureLayout and PreferredWidth that there is nothing to lay out; a positive size
  // gives at least 1. Font size 14 under a canvas scale of 1.5 gives 21 pixels.
  if (fontSize <= 0) return 0;
  const float px = std::round(static_cast<float>(fontSize) * RootCanvasScale(*gameObject));
  return std::clamp(static_cast<int>(px), 1, kMaxPixelSize);
}

void Text::FillCurrentKey(LayoutKey& key) {
  // Room the text's owner reserved (a meter whose figures grow) is kept all the way to the
  // code points, so any text that fits it is laid out without allocating.
  key.text.reserve(text.capacity());
  key.text.assign(text);
  codepoints.reserve(key.text.capacity());
  key.fontSize = fontSize;
  key.pixelSize = PixelSize();
  key.alignment = alignment;
  key.horizontalOverflow = horizontalOverflow;
  key.verticalOverflow = verticalOverflow;
  key.lineSpacing = lineSpacing;
  if (RectTransform* rt = GetRectTransform()) key.rectSize = rt->GetRect().Size();
  key.font = ResolveFont();
  // Glyph positions in the atlas hold for one generation only, so a restart caused by another
  // label makes this layout stale too.
  key.generation = key.font ? key.font->Generation() : 0;
}

void Text::EnsureLayout() {
  FillCurrentKey(currentKey);
  LayoutKey& key = currentKey;
  if (hasLayout && key == layoutKey) return;
  glyphs.clear();
  lineCount = 0;
  wrappedHeight = 0.0f;
  RectTransform* rt = GetRectTransform();
  Font* f = ResolveFont();
  if (f && rt && key.pixelSize > 0) {
    Layout(*f, key, rt->GetRect());
    if (f->Generation() != key.generation) {
      // The atlas filled up and started over mid-layout: lay out again on the fresh atlas.
      key.generation = f->Generation();
      glyphs.clear();
      Layout(*f, key, rt->GetRect());
    }
  }
  // If the second pass made the atlas restart yet again, the generation stored here is already
  // old, and the next check lays out once more.
  layoutKey = key;
  hasLayout = true;
}

void Text::Layout(Font& f, const LayoutKey& key, const Rect& r) {
  DecodeUtf8(key.text, codepoints);
  const float unitsPerPixel = static_cast<float>(key.fontSize) / static_cast<float>(key.pixelSize);
  const Font::Metrics metrics = f.GetMetrics(key.pixelSize);
  const float lineHeight = metrics.lineHeight * unitsPerPixel;
  const float lineStep = lineHeight * key.lineSpacing;
  const bool wrap = key.horizontalOverflow == HorizontalWrap::Wrap;
  // The limit is in pixels. A wrapping label in a rect without positive width passes 0, the same
  // as Overflow.
  BreakLines(codepoints, f, key.pixelSize, wrap ? std::max(r.width, 0.0f) / unitsPerPixel : 0.0f, lines);
  // The last line adds its own height, not a step: height 20 with spacing 1.5 gives a step of 30,
  // and three lines take 80.
  auto blockHeight = [&](int n) { return n > 0 ? lineStep * static_cast<float>(n - 1) + lineHeight : 0.0f; };

  const int total = static_cast<int>(lines.size());
  // Taken before truncation, so PreferredHeight reports the room that all lines need.
  wrappedHeight = blockHeight(total);
  int shown = total;
  // Whole lines are dropped from the end; the 0.01 keeps rounding error from costing a line that
  // just fits. In a rect 60 high, two of the lines above remain, taking 50.
  if (key.verticalOverflow == VerticalWrap::Truncate) {
    while (shown > 0 && blockHeight(shown) > r.height + 0.01f) --shown;
  }
  lineCount = shown;

  const glm::vec2 frac = AnchorFraction(key.alignment);
  // Local y points up. A block of 50 in a rect from 0 to 100 has its top at 100, 75 or 50 for
  // upper, middle or lower alignment.
  const float blockTop = r.y + r.height - (r.height - blockHeight(shown)) * (1.0f - frac.y);
  // The glyph box (ascender to descender) sits centred in the line height.
  const float boxHeight = (metrics.ascender - metrics.descender) * unitsPerPixel;
  // Line height 24, ascender 16 and descender -4 leave 2 above the box, so the baseline is 18
  // below the top.
  const float firstBaseline = blockTop - (lineHeight - boxHeight) * 0.5f - metrics.ascender * unitsPerPixel;
  for (int i = 0; i < shown; ++i) {
    const TextLine& line = lines[static_cast<size_t>(i)];
    const float baseline = firstBaseline - lineStep * static_cast<float>(i);
    float pen = r.x + (r.width - line.width * unitsPerPixel) * frac.x;
    for (int c = line.begin; c < line.end; ++c) {
      const Font::Glyph g = f.GetGlyph(codepoints[static_cast<size_t>(c)], key.pixelSize);
      // Blank glyphs draw nothing but still move the pen.
      if (g.size.x > 0 && g.size.y > 0) {
        const Rect local{pen + g.bearing.x * unitsPerPixel, baseline + (g.bearing.y - static_cast<float>(g.size.y)) * unitsPerPixel,
                         static_cast<float>(g.size.x) * unitsPerPixel, static_cast<float>(g.size.y) * unitsPerPixel};
        glyphs.push_back({local, {g.atlasPosition.x, g.atlasPosition.y, g.size.x, g.size.y}});
      }
      pen += g.advance * unitsPerPixel;
    }
  }
}

const std::vector<Text::PlacedGlyph>& Text::GetGlyphs() {
  EnsureLayout();
  return glyphs;
}

int Text::LineCount() {
  EnsureLayout();
  return lineCount;
}

float Text::PreferredWidth() {
  // Changing currentKey below is harmless, because each use refills it first.
  FillCurrentKey(currentKey);
  LayoutKey& key = currentKey;
  key.rectSize = glm::vec2(0.0f);  // the unwrapped width does not depend on the rect
  key.alignment = TextAnchor::UpperLeft;
  if (hasPreferredWidth && key == preferredWidthKey) return preferredWidth;
  preferredWidth = 0.0f;
  if (key.font && key.pixelSize > 0) {
    const float unitsPerPixel = static_cast<float>(key.fontSize) / static_cast<float>(key.pixelSize);
    DecodeUtf8(key.text, codepoints);
    BreakLines(codepoints, *ResolveFont(), key.pixelSize, 0.0f, lines);
    for (const TextLine& line : lines) {
      preferredWidth = std::max(preferredWidth, line.width * unitsPerPixel);
    }
  }
  preferredWidthKey = key;
  hasPreferredWidth = true;
  return preferredWidth;
}

float Text::PreferredHeight() {
  EnsureLayout();
  return wrappedHeight;
}

void Text::Populate(UiDrawList& list, const UiNodeState& state) {
  RectTransform* rt = GetRectTransform();
  if (!rt || !ResolveFont()) return;
  EnsureLayout();
  const glm::vec4 c = DrawColor(state);
  if (glyphs.empty() || c.a <= 0.0f) return;
  // Fetched after EnsureLayout, which can make the atlas start over; ResolveFont has made sure
  // that font is set.
  const std::shared_ptr<Texture2D>& atlas = font->Atlas();
  const glm::vec2 atlasSize(static_cast<float>(atlas->width), static_cast<float>(atlas->height));
  const glm::mat4 toWorld = rt->LocalToWorldMatrix();
  for (const PlacedGlyph& g : glyphs) {
    const glm::vec4 uv(static_cast<float>(g.atlasRect.x) / atlasSize.x, static_cast<float>(g.atlasRect.y) / atlasSize.y,
                       static_cast<float>(g.atlasRect.x + g.atlasRect.z) / atlasSize.x,
                       static_cast<float>(g.atlasRect.y + g.atlasRect.w) / atlasSize.y);
    AddQuad(list, toWorld, g.local, uv, c, atlas, state, true);
  }
}

}  // namespace engine
