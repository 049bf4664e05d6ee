// Touches, the pointer, the mouse wheel and the keys pressed for the current frame. The platform
// (or a test) sets them before the frame's updates; the mouse acts as finger 0, and the pointer
// is the first touch or the mouse.
#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keys the game reads; the platform keeps the rest (F11: fullscreen) to itself.
enum class KeyCode { F12 };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};       // pixels, origin bottom-left
  glm::vec2 deltaPosition{0.0f};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static int TouchCount() { return static_cast<int>(state.touches.size()); }
  static const Touch& GetTouch(int index) { return state.touches.at(static_cast<size_t>(index)); }
  static const std::vector<Touch>& Touches() { return state.touches; }
  // The pointer in pixels (z = 0): the first touch, otherwise the mouse.
  static glm::vec3 MousePosition() { return glm::vec3(state.pointer, 0.0f); }
  // Wheel steps this frame, positive away from the user (scrolling up).
  static float MouseScrollDelta() { return state.scroll; }
  // Whether the key went down this frame.
  static bool GetKeyDown(KeyCode key) { return (state.keysDown & KeyBit(key)) != 0; }

  // Written by the platform or a test before each frame; a new frame has no wheel or keys until
  // SetFrameExtras gives them.
  static void SetFrame(std::vector<Touch> touches, glm::vec2 mousePosition);
  // The same, copied into the kept storage: the platform calls it every frame without allocating.
  static void CopyFrame(std::span<const Touch> touches, glm::vec2 mousePosition);
  // The wheel and the keys of the frame (keysDown: KeyBit of each key pressed).
  static void SetFrameExtras(float scroll, unsigned keysDown);
  static unsigned KeyBit(KeyCode key) { return 1u << static_cast<unsigned>(key); }
  static void Reset();

 private:
  struct State {
    std::vector<Touch> touches;
    glm::vec2 pointer{0.0f};
    float scroll = 0.0f;
    unsigned keysDown = 0;
  };
  static State state;
};

}  // namespace engine
