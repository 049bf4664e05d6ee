// What a strike of a given radius feels like: how far the camera sways, how bright the screen
// flashes and for how long both ease out, and whether it rumbles. Larger strikes feel stronger,
// up to a cap; no radius (or a bad one) feels like nothing.
#pragma once

#include <string_view>

struct ImpactFeel {
  static constexpr std::string_view RumbleSound = "Rumble";  // under Sound/
  static constexpr float RumbleRadius = 1.5f;                // strikes this large and up rumble

  float shake = 0.0f;    // world units the camera sways at the strike
  float flash = 0.0f;    // the flash's opacity at the strike
  float seconds = 0.0f;  // how long the sway and the flash take to fade
  bool rumble = false;

  static ImpactFeel ForRadius(float radius);
};
