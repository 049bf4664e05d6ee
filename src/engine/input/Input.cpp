#include "engine/input/Input.h"

namespace engine {

Input::State Input::state;

void Input::SetFrame(std::vector<Touch> touches, glm::vec2 mousePosition) {
  state.touches = std::move(touches);
  state.pointer = state.touches.empty() ? mousePosition : state.touches.front().position;
}

void Input::CopyFrame(std::span<const Touch> touches, glm::vec2 mousePosition) {
  state.touches.assign(touches.begin(), touches.end());
  state.pointer = state.touches.empty() ? mousePosition : state.touches.front().position;
}

void Input::Reset() { state = State{}; }

}  // namespace engine
