/*
 * Wraps text greedily in one pass, remembering the latest index where a line may start and cutting
 * there once the next character no longer fits. Lines are index ranges into the text, and each
 * one's width is measured again when it is finished.
 */
#include "engine/ui/LineBreaker.h"

#include <string_view>

namespace engine {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsClosingPunctuation(char32_t c) {
  constexpr std::u32string_view kClosing = U"，。、！？；：）》」』】〕〉”’…・,.!?;:)]}%";
  return kClosing.find(c) != std::u32string_view::npos;
}

bool IsOpeningPunctuation(char32_t c) {
  constexpr std::u32string_view kOpening = U"（《「『【〔〈“‘([{";
  return kOpening.find(c) != std::u32string_view::npos;
}

// Whether a line may start at `c` when `previous` ends the line before it.
bool CanBreakBefore(char32_t previous, char32_t c) {
  if (IsSpace(c) || IsClosingPunctuation(c) || IsOpeningPunctuation(previous)) return false;
  return IsSpace(previous) || IsCjk(previous) || IsCjk(c);
}

float LineWidth(const std::u32string& text, int begin, int end, Font& font, int pixelSize) {
  while (end > begin && IsSpace(text[static_cast<size_t>(end - 1)])) --end;
  float width = 0.0f;
  for (int i = begin; i < end; ++i) width += font.GetGlyph(text[static_cast<size_t>(i)], pixelSize).advance;
  return width;
}

}  // namespace

std::vector<TextLine> BreakLines(const std::u32string& text, Font& font, int pixelSize, float maxWidth) {
  std::vector<TextLine> lines;
  BreakLines(text, font, pixelSize, maxWidth, lines);
  return lines;
}

void BreakLines(const std::u32string& text, Font& font, int pixelSize, float maxWidth, std::vector<TextLine>& lines) {
  lines.clear();
  const int count = static_cast<int>(text.size());
  int lineStart = 0;
  int lastBreak = -1;  // the latest index a new line could start at
  float width = 0.0f;
  auto finishLine = [&](int end) {
    // The range keeps its trailing spaces; only the measured width leaves them out.
    lines.push_back({lineStart, end, LineWidth(text, lineStart, end, font, pixelSize)});
  };
  for (int i = 0; i < count; ++i) {
    const char32_t c = text[static_cast<size_t>(i)];
    if (c == U'\n') {
      finishLine(i);
      lineStart = i + 1;
      lastBreak = -1;
      width = 0.0f;
      continue;
    }
    if (i > lineStart && CanBreakBefore(text[static_cast<size_t>(i - 1)], c)) lastBreak = i;
    const float advance = font.GetGlyph(c, pixelSize).advance;
    // A line takes at least one character even if that alone is too wide, so the loop always
    // advances. Spaces may hang past the edge instead of starting a line.
    if (maxWidth > 0.0f && width + advance > maxWidth && i > lineStart && !IsSpace(c)) {
      const int breakAt = lastBreak > lineStart ? lastBreak : i;
      finishLine(breakAt);
      lineStart = breakAt;
      lastBreak = -1;
      width = 0.0f;
      // Characters after the break move to the new line and must be counted again. With "ab cd",
      // 10 per character and a limit of 40, the d overflows, the line breaks at index 3 and the
      // new width starts at 10 for the c.
      for (int j = lineStart; j < i; ++j) width += font.GetGlyph(text[static_cast<size_t>(j)], pixelSize).advance;
    }
    width += advance;
  }
  // Runs even with nothing left, so empty text yields one empty line and a final newline adds one.
  finishLine(count);
}

}  // namespace engine
