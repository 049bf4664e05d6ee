// A camera-facing ribbon through a list of points (beams, trails). Width and colour blend from
// the first point to the last. The texture's u runs along the line (once over the whole line,
// or once per world unit with Tile), v across it; the material's "_MainTex" offset and scale
// apply on top, so scrolling the offset makes the texture flow along the line.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderComponent.h"

namespace engine {

enum class LineTextureMode { Stretch, Tile };

class LineRenderer : public RenderComponent {
 public:
  float startWidth = 0.1f;                      // default 0.1 world units
  float endWidth = 0.1f;                        // default 0.1
  glm::vec4 startColor{1.0f};                   // default white
  glm::vec4 endColor{1.0f};                     // default white
  bool useWorldSpace = true;                    // default true; false: points are in the object's space
  LineTextureMode textureMode = LineTextureMode::Stretch;  // default Stretch

  void SetWidth(float width) { startWidth = endWidth = width; }
  void SetColor(const glm::vec4& color) { startColor = endColor = color; }

  int PositionCount() const { return static_cast<int>(points.size()); }
  // Growing adds points at the origin; shrinking drops the last ones.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (and read as the origin).
  void SetPosition(int index, const glm::vec3& position);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(std::vector<glm::vec3> positions) { points = std::move(positions); }
  const std::vector<glm::vec3>& Positions() const { return points; }
  // The points in world space.
  std::vector<glm::vec3> WorldPositions() const;

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<LineRenderer*>& Active();

 private:
  std::vector<glm::vec3> points;
};

}  // namespace engine
