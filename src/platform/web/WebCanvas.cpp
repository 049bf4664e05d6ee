/*
 * Measures the canvas on the page and, when the resulting pixel size differs from the last one,
 * resizes the drawing buffer and updates engine::Screen.
 */
#include "platform/web/WebCanvas.h"

#include <algorithm>
#include <cmath>

#include <emscripten/html5.h>

#include "engine/core/Screen.h"

namespace platform {

bool WebCanvas::Follow() {
  double cssWidth = 0.0, cssHeight = 0.0;
  if (emscripten_get_element_css_size(kSelector, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  cssWidth = std::max(cssWidth, 1.0);
  cssHeight = std::max(cssHeight, 1.0);
  const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
  const glm::ivec2 wanted(std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                          std::max(1, static_cast<int>(std::lround(cssHeight * ratio))));
  // Uses the rounded size, so the page's edge maps to the buffer's edge: 333 CSS pixels at ratio
  // 1.5 give 500 pixels and a scale of 500/333. It is set before the early return because the CSS
  // size can change while the pixel size does not.
  pixelsPerCss = {static_cast<float>(wanted.x / cssWidth), static_cast<float>(wanted.y / cssHeight)};
  if (wanted == pixels) return false;
  pixels = wanted;
  // Setting a canvas's size clears it, so this is done only on a real change.
  emscripten_set_canvas_element_size(kSelector, pixels.x, pixels.y);
  engine::Screen::SetSize(pixels.x, pixels.y);
  // CSS's reference pixel is 1/96 inch.
  engine::Screen::SetDpi(static_cast<float>(96.0 * ratio));
  return true;
}

}  // namespace platform
