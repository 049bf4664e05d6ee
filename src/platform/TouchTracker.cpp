/*
 * Events that arrive between two BeginFrame calls update a list of contacts, found by source, and
 * Fill copies that list out as the frame's touches. A contact that is already ending takes no
 * further events; a new press of its source waits in pending. BeginFrame drops what has ended,
 * resets the phases and replays the waiting presses, so Fill must run before it or the frame's
 * phases are lost.
 */
#include "platform/TouchTracker.h"

#include <algorithm>

namespace platform {

using engine::TouchPhase;

bool TouchTracker::IsEnding(const Contact& c) {
  return c.phase == TouchPhase::Ended || c.phase == TouchPhase::Canceled || c.endNextFrame;
}

TouchTracker::Contact* TouchTracker::Find(std::int64_t source) {
  for (Contact& c : contacts) {
    if (c.source == source) return &c;
  }
  return nullptr;
}

int TouchTracker::FreeFingerId() const {
  // The loop ends because n contacts hold at most n ids: with 0 and 2 taken, it returns 1.
  for (int id = 0;; ++id) {
    if (std::none_of(contacts.begin(), contacts.end(), [id](const Contact& c) { return c.fingerId == id; })) return id;
  }
}

void TouchTracker::BeginFrame() {
  std::erase_if(contacts, [](const Contact& c) { return c.phase == TouchPhase::Ended || c.phase == TouchPhase::Canceled; });
  for (Contact& c : contacts) {
    c.framePosition = c.position;
    c.phase = c.endNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
    c.endNextFrame = false;
  }
  // Swapped out first because Press may append to pending during the loop. A tap and a second
  // press in one frame show Began, then Ended while the press waits again, then Began in the third
  // frame.
  std::vector<PendingPress> presses;
  presses.swap(pending);
  for (const PendingPress& p : presses) Press(p.source, p.position);
}

void TouchTracker::Press(std::int64_t source, glm::vec2 position) {
  if (Contact* existing = Find(source)) {
    // Still listed for this frame (ending): the new press begins next frame under its own phase.
    if (IsEnding(*existing)) pending.push_back({source, position});
    return;
  }
  contacts.push_back(Contact{source, FreeFingerId(), position, position, TouchPhase::Began});
}

void TouchTracker::Move(std::int64_t source, glm::vec2 position) {
  Contact* c = Find(source);
  if (!c || IsEnding(*c)) return;
  c->position = position;
  // A contact in its first frame keeps Began even if it moves, so the press is not hidden.
  if (c->phase == TouchPhase::Stationary) c->phase = TouchPhase::Moved;
}

void TouchTracker::Release(std::int64_t source, glm::vec2 position) {
  Contact* c = Find(source);
  if (!c || IsEnding(*c)) return;
  c->position = position;
  if (c->phase == TouchPhase::Began) {
    c->endNextFrame = true;  // a tap inside one frame still shows Began, then Ended
  } else {
    c->phase = TouchPhase::Ended;
  }
}

void TouchTracker::CancelAll() {
  pending.clear();
  for (Contact& c : contacts) {
    c.phase = TouchPhase::Canceled;
    c.endNextFrame = false;
  }
}

void TouchTracker::Fill(std::vector<engine::Touch>& touches) const {
  touches.clear();
  for (const Contact& c : contacts) {
    touches.push_back(engine::Touch{c.fingerId, c.position, c.position - c.framePosition, c.phase});
  }
}

}  // namespace platform
