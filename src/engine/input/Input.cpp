/*
 * Holds one shared frame of input, which the setters overwrite and the header's getters read. Call
 * SetFrameExtras after SetFrame or CopyFrame, because both of those zero the wheel and the keys.
 */
#include "engine/input/Input.h"

namespace engine {

Input::State Input::state;

void Input::SetFrame(std::vector<Touch> touches, glm::vec2 mousePosition) {
  state.touches = std::move(touches);
  state.pointer = state.touches.empty() ? mousePosition : state.touches.front().position;
  SetFrameExtras(0.0f, 0);
}

void Input::CopyFrame(std::span<const Touch> touches, glm::vec2 mousePosition) {
  state.touches.assign(touches.begin(), touches.end());
  state.pointer = state.touches.empty() ? mousePosition : state.touches.front().position;
  SetFrameExtras(0.0f, 0);
}

void Input::SetFrameExtras(float scroll, unsigned keysDown) {
  state.scroll = scroll;
  state.keysDown = keysDown;
}

void Input::Reset() { state = State{}; }

}  // namespace engine
