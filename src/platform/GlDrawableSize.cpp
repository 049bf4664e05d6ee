/*
 * Asks GLX for the width and height of the drawable current on this thread, and gives no answer
 * rather than an empty size.
 */
#include "platform/GlDrawableSize.h"

#include <epoxy/glx.h>

namespace platform {

std::optional<glm::ivec2> CurrentGlDrawableSize() {
  if (glXGetCurrentContext() == nullptr) return std::nullopt;  // an EGL context, or none
  Display* display = glXGetCurrentDisplay();
  const GLXDrawable drawable = glXGetCurrentDrawable();
  if (display == nullptr || drawable == 0) return std::nullopt;
  // Zero to begin with, so that a query that sets nothing is caught by the test below.
  unsigned int width = 0, height = 0;
  glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
  glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
  if (width == 0 || height == 0) return std::nullopt;
  return glm::ivec2(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace platform
