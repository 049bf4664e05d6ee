// The placement of a UI object: a rectangle anchored to its parent's rectangle. The anchors are
// fractions of the parent rect; the pivot is the point of this rect that sits at
// anchoredPosition from the anchors' reference point; sizeDelta is what the rect adds to the
// distance between its anchors. The rect is computed lazily and cached; a change marks this
// rect and every rect below it dirty and keeps the Transform's local position in step, so the
// Transform API (tweens, world positions) and the anchors always agree.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  // Lower-left anchor as a fraction of the parent rect. Default (0.5, 0.5).
  glm::vec2 AnchorMin() const { return anchorMin; }
  void SetAnchorMin(glm::vec2 value);
  // Upper-right anchor. Default (0.5, 0.5).
  glm::vec2 AnchorMax() const { return anchorMax; }
  void SetAnchorMax(glm::vec2 value);
  // The point of the rect, as a fraction of its size, that its position refers to. Default (0.5, 0.5).
  glm::vec2 Pivot() const { return pivot; }
  void SetPivot(glm::vec2 value);
  // The pivot's offset from the anchors' reference point, in parent units. Default (0, 0).
  glm::vec2 AnchoredPosition() const { return anchoredPosition; }
  void SetAnchoredPosition(glm::vec2 value);
  // The rect's size minus the distance between its anchors. Default (100, 100).
  glm::vec2 SizeDelta() const { return sizeDelta; }
  void SetSizeDelta(glm::vec2 value);
  // Lower-left corner relative to the lower-left anchor; setting it keeps the upper-right corner.
  glm::vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  void SetOffsetMin(glm::vec2 value);
  // Upper-right corner relative to the upper-right anchor; setting it keeps the lower-left corner.
  glm::vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
  void SetOffsetMax(glm::vec2 value);
  // Makes the rect `size` long along the axis with the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rect in this object's local space, relative to the pivot.
  const Rect& GetRect();
  // The rect's corners in world space (screen pixels under an overlay canvas):
  // bottom-left, bottom-right, top-right, top-left.
  std::array<glm::vec3, 4> GetWorldCorners();
  // Screen-space bounds of the world corners.
  Rect GetScreenRect();
  // A screen point in this rect's local space (the same space as GetRect()).
  glm::vec2 ScreenPointToLocal(glm::vec2 screenPoint) const;
  bool ContainsScreenPoint(glm::vec2 screenPoint);

 protected:
  void OnPlacementChanged() override;
  void OnHierarchyChanged() override;

 private:
  RectTransform* ParentRect() const;
  // The anchors' reference point for the pivot, in the parent's local space.
  glm::vec2 AnchorReference();
  // Marks this rect and the rects below it dirty and moves their local positions to match.
  void InvalidateRect();
  void SyncLocalPosition();

  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  Rect rect;
  bool rectDirty = true;
  // The local position this rect last wrote; any other value was set through the Transform API.
  glm::vec3 syncedLocalPosition{0.0f};
  const Transform* knownParent = nullptr;
};

}  // namespace engine
