// Splits text into lines for a font at a pixel size: at newlines, and when wrapping, at spaces
// and between Chinese characters (never before closing or after opening punctuation); a word
// that alone is wider than the line is broken between characters.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Font.h"

namespace engine {

struct TextLine {
  int begin = 0;        // first code point
  int end = 0;          // one past the last code point (a newline is not part of the line)
  float width = 0.0f;   // pixels, trailing spaces not counted
};

// `maxWidth` in pixels; 0 or less: lines break only at newlines.
std::vector<TextLine> BreakLines(const std::u32string& text, Font& font, int pixelSize, float maxWidth);
// The same into `lines` (replaced), whose storage is kept.
void BreakLines(const std::u32string& text, Font& font, int pixelSize, float maxWidth, std::vector<TextLine>& lines);

}  // namespace engine
