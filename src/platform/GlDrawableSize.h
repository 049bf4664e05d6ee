// The size of the window the current GL context really draws into, asked of the window system
// rather than of SDL. Without a window manager a fullscreen request leaves the X window as it
// was while SDL reports the display's size; laying the game out for SDL's size then cuts it off.
#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace platform {

// Pixels of the current context's window when it is a GLX context; nullopt otherwise, and the
// caller keeps SDL's size. Call only on SDL's X11 driver, where GLX is there to ask.
std::optional<glm::ivec2> CurrentGlDrawableSize();

}  // namespace platform
