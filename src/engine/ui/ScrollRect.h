// A scroll view: dragging moves its content inside the viewport, horizontally and/or vertically,
// and the content is kept from leaving the viewport (clamped). After a drag the content glides
// on with the drag's speed and slows down (inertia), in unscaled time, so lists scroll while the
// game is paused.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Clamped };

  Ref<RectTransform> content;    // the moving rect; none: nothing scrolls
  Ref<RectTransform> viewport;   // the visible area; none: the scroll rect's own rect
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  float decelerationRate = 0.135f;  // the fraction of the speed left after one second
  UiEvent<glm::vec2> onValueChanged;  // raised with the normalized position whenever content moves

  // 0 shows the content's left/bottom edge, 1 its right/top edge, per axis; 0 on an axis where
  // the content is no larger than the viewport.
  glm::vec2 NormalizedPosition();
  void SetNormalizedPosition(glm::vec2 value);
  glm::vec2 Velocity() const { return velocity; }
  void StopMovement() { velocity = glm::vec2(0.0f); }

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* Viewport();
  // Content bounds and viewport bounds in the viewport's local space.
  Rect ContentBounds();
  // How far the content must move (viewport units) to stay within the viewport.
  glm::vec2 ClampOffset();
  void MoveContentTo(glm::vec2 anchoredPosition);
  glm::vec2 CursorInContentParent(glm::vec2 screenPoint);

  bool dragging = false;
  glm::vec2 dragStartCursor{0.0f};
  glm::vec2 dragStartContent{0.0f};
  glm::vec2 velocity{0.0f};
  glm::vec2 previousPosition{0.0f};
  bool hasPreviousPosition = false;
};

}  // namespace engine
