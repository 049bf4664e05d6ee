// The contacts of every platform's pointer input, turned into the engine's per-frame touches:
// each source (a finger id of the platform's, or the mouse) is one contact with the lowest free
// finger id. Phases follow the frame: Began and Ended are each seen for exactly one frame, even
// when a press and release arrive together, and a press in the frame its previous contact
// ended begins the next frame.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/Input.h"

namespace platform {

class TouchTracker {
 public:
  // Starts a frame: held contacts become Stationary, last frame's ended ones are dropped.
  void BeginFrame();
  // Positions are pixels, origin bottom-left.
  void Press(std::int64_t source, glm::vec2 position);
  void Move(std::int64_t source, glm::vec2 position);
  void Release(std::int64_t source, glm::vec2 position);
  // Ends every contact (focus lost: the release may never arrive).
  void CancelAll();
  // This frame's touches in the order they began.
  void Fill(std::vector<engine::Touch>& touches) const;

 private:
  struct Contact {
    std::int64_t source;
    int fingerId;
    glm::vec2 position;
    glm::vec2 framePosition;  // at the start of the frame
    engine::TouchPhase phase;
    bool endNextFrame = false;  // released in the frame it began
  };
  struct PendingPress {
    std::int64_t source;
    glm::vec2 position;
  };

  Contact* Find(std::int64_t source);
  static bool IsEnding(const Contact& c);
  int FreeFingerId() const;

  std::vector<Contact> contacts;
  std::vector<PendingPress> pending;  // pressed again in the frame its previous contact ended
};

}  // namespace platform
