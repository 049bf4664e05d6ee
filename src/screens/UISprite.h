// Puts the sprite "Texture/UI/<name>" on an image; a sprite missing from the resources leaves the
// image without one, silently.
#pragma once

#include <string_view>

#include "engine/ui/Image.h"

class UISprite {
 public:
  static void Set(engine::Image* image, std::string_view name);
};
