// A perspective view of the scene: looks along its object's +Z with +Y up. Converts between
// world space, screen pixels (origin bottom-left, Screen size) and the viewport (0..1), and
// gives the renderer its matrices and what to clear to.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ray.h"

namespace engine {

enum class CameraClearFlags { Starfield, SolidColor };

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;    // vertical, degrees; default 60
  float nearClipPlane = 0.3f;   // default 0.3
  float farClipPlane = 1000.0f; // default 1000
  float aspect = 0.0f;          // width / height; default 0: follow the screen
  glm::vec4 backgroundColor{0.01f, 0.01f, 0.03f, 1.0f};  // default near-black blue
  CameraClearFlags clearFlags = CameraClearFlags::Starfield;  // default Starfield
  std::uint32_t cullingMask = 0xffffffffu;  // layers drawn; default all
  int depth = 0;                            // default 0; Main() is the lowest
  // The whole picture moved by this share of the viewport (a shake), in whole pixels; default 0.
  // Only the picture moves: picking and the culling matrix keep the camera where it stands.
  glm::vec2 imageShift{0.0f};

  // The enabled camera with the lowest depth (the first enabled among equals), or null.
  static Camera* Main();

  float Aspect() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 WorldToCameraMatrix() const;
  // Projection x view: what the renderer culls and draws with.
  glm::mat4 CullingMatrix() const;

  // From the camera's position through the pixel (z ignored).
  Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
  // Pixels, with z the distance in front of the camera along its forward axis.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The point at distance z in front of the camera under the viewport point or pixel.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screenPoint) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
