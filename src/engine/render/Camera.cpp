/*
 * Builds the matrices from the transform and lens fields at each call, caching nothing, and
 * converts points among pixels, viewport and world. Pixels reach the world by way of the viewport,
 * with z carried along as camera-space depth, so a point in front of the camera survives the round
 * trip. Enabling and disabling maintain the list that Main scans.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/ActiveList.h"

namespace engine {

Camera* Camera::Main() {
  Camera* best = nullptr;
  for (Camera* camera : ActiveList<Camera>::Items()) {
    // Strictly less, so among equal depths the one enabled first stays.
    if (!best || camera->depth < best->depth) best = camera;
  }
  return best;
}

void Camera::OnEnable() { ActiveList<Camera>::Add(this); }
void Camera::OnDisable() { ActiveList<Camera>::Remove(this); }

float Camera::Aspect() const {
  if (aspect > 0.0f) return aspect;
  // A screen of zero height gives 1 instead of a division by zero.
  return Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()) : 1.0f;
}

glm::mat4 Camera::ProjectionMatrix() const {
  // Left-handed: camera space looks along +Z, like the world's forward.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::WorldToCameraMatrix() const {
  // Scale is not part of a view: only position and rotation count.
  const glm::mat4 placement = glm::translate(glm::mat4(1.0f), transform->Position()) * glm::mat4_cast(transform->Rotation());
  return glm::inverse(placement);
}

glm::mat4 Camera::CullingMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& p) const {
  return {p.x / static_cast<float>(Screen::Width()), p.y / static_cast<float>(Screen::Height()), p.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
  return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()), v.z};
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * view;
  // A point level with the camera has w near 0, which the floor keeps out of the division. Behind
  // the camera w stays negative and mirrors x and y, so a caller has to look at z too.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
  // The point on the view ray at camera-space depth z.
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // At 60 degrees tanHalf is 0.577, so viewport (1, 0.5) at depth 10 and aspect 2 lies 11.5 to the
  // right and 0 up.
  const glm::vec3 local((v.x * 2.0f - 1.0f) * tanHalf * Aspect() * v.z, (v.y * 2.0f - 1.0f) * tanHalf * v.z, v.z);
  return transform->Position() + transform->Rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
  // Starts on the near plane: nothing closer than that is drawn, so nothing closer is picked.
  const glm::vec3 onNear = ScreenToWorldPoint({screenPoint.x, screenPoint.y, nearClipPlane});
  // The direction is the offset from the camera to the near-plane point, so nearClipPlane must be
  // above 0.
  return Ray{onNear, glm::normalize(onNear - transform->Position())};
}

}  // namespace engine
