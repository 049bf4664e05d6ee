// The page's canvas: it fills the page (the shell's style), and its drawing buffer follows the
// canvas's size on the page times the device pixel ratio, so a phone's frame is sharp and a
// resized or rotated page is redrawn at its new size.
#pragma once

#include <glm/glm.hpp>

namespace platform {

class WebCanvas {
 public:
  static constexpr const char* kSelector = "#canvas";

  // Matches the drawing buffer to the page; true when its size changed.
  bool Follow();
  // Drawing-buffer pixels, and pixels per CSS pixel.
  glm::ivec2 Pixels() const { return pixels; }
  glm::vec2 PixelsPerCssPixel() const { return pixelsPerCss; }

 private:
  glm::ivec2 pixels{0};
  glm::vec2 pixelsPerCss{1.0f};
};

}  // namespace platform
