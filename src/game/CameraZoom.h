// How far the camera stands from the planet's centre: wheel steps and pinches move a goal
// distance, always kept within [nearest, farthest] (a close view of the surface to the whole
// planet), and the distance shown eases towards it. Non-finite or non-positive input is
// ignored, so no gesture can push the camera out of its clamps or make its distance NaN.
#pragma once

class CameraZoom {
 public:
  // The clamps (nearest is raised to farthest's minimum when given out of order) and where the
  // camera stands now; both distances start there, clamped.
  void Reset(float nearest, float farthest, float distance);
  // Positive steps (wheel away from the user) come closer; each step is a fixed share.
  void Wheel(float steps);
  // Fingers that were `before` apart and are `after` apart now: spreading them comes closer.
  void Pinch(float before, float after);
  // Eases the distance towards the goal over `seconds` of real time (landing on it once close);
  // true when the distance changed.
  bool Step(float seconds);
  bool Moving() const { return distance != goal; }

  float Distance() const { return distance; }
  float Goal() const { return goal; }
  float Nearest() const { return nearest; }
  float Farthest() const { return farthest; }

 private:
  float Clamped(float value) const;

  float nearest = 1.0f;
  float farthest = 1.0f;
  float distance = 1.0f;
  float goal = 1.0f;
};
