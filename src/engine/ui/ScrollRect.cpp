/*
 * Scrolls a content rect inside a viewport by changing its anchored position. Drags, gliding and
 * SetNormalizedPosition all go through MoveContentTo, which applies the axis locks, clamps to the
 * viewport and reports the new position. LateUpdate measures the content's speed during a drag
 * and, once OnEndDrag has cleared the flag, uses it to glide on. Limits are worked out in viewport
 * space and converted to the content parent's space before they are applied.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

RectTransform* ScrollRect::Viewport() {
  if (RectTransform* v = viewport.Get()) return v;
  return dynamic_cast<RectTransform*>(transform);
}

Rect ScrollRect::ContentBounds() {
  RectTransform* view = Viewport();
  glm::vec2 lo(1e30f);
  glm::vec2 hi(-1e30f);
  // Going through world corners accounts for scale and rotation between content and viewport. The
  // caller must have checked that content exists.
  for (const glm::vec3& corner : content->GetWorldCorners()) {
    const glm::vec2 local = view->ScreenPointToLocal(glm::vec2(corner));
    lo = glm::min(lo, local);
    hi = glm::max(hi, local);
  }
  return Rect::FromMinMax(lo, hi);
}

glm::vec2 ScrollRect::ClampOffset() {
  glm::vec2 offset(0.0f);
  if (movementType != MovementType::Clamped) return offset;
  const Rect view = Viewport()->GetRect();
  const Rect bounds = ContentBounds();
  const glm::vec2 pivot = content->Pivot();
  for (int axis = 0; axis < 2; ++axis) {
    float lo = bounds.Min()[axis];
    float hi = bounds.Max()[axis];
    const float shortfall = view.Size()[axis] - (hi - lo);
    if (shortfall > 0.0f) {
      // Content smaller than the viewport: it is held as if it were the viewport's size.
      lo -= shortfall * pivot[axis];
      hi += shortfall * (1.0f - pivot[axis]);
    }
    if (lo > view.Min()[axis]) {
      // A gap at the lower edge is closed by moving back: a viewport starting at -50 and content
      // starting at -20 give -30.
      offset[axis] = view.Min()[axis] - lo;
    } else if (hi < view.Max()[axis]) {
      offset[axis] = view.Max()[axis] - hi;
    }
  }
  return offset;
}

void ScrollRect::MoveContentTo(glm::vec2 anchoredPosition) {
  RectTransform* c = content.Get();
  if (!horizontal) anchoredPosition.x = c->AnchoredPosition().x;
  if (!vertical) anchoredPosition.y = c->AnchoredPosition().y;
  // The move is made first and corrected afterwards, since ClampOffset measures where the content
  // actually is.
  c->SetAnchoredPosition(anchoredPosition);
  const glm::vec2 offset = ClampOffset();
  if (offset != glm::vec2(0.0f)) {
    // The offset is in viewport units; the anchored position is in the content parent's.
    const glm::vec3 world = Viewport()->TransformVector(glm::vec3(offset, 0.0f));
    const glm::vec2 inParent =
        c->Parent() ? glm::vec2(c->Parent()->InverseTransformVector(world)) : glm::vec2(world);
    c->SetAnchoredPosition(c->AnchoredPosition() + inParent);
    // Reaching a limit stops the glide on that axis only; the other keeps its speed.
    if (offset.x != 0.0f) velocity.x = 0.0f;
    if (offset.y != 0.0f) velocity.y = 0.0f;
  }
  onValueChanged.Invoke(NormalizedPosition());
}

glm::vec2 ScrollRect::CursorInContentParent(glm::vec2 screenPoint) {
  if (auto* parent = dynamic_cast<RectTransform*>(content->Parent())) return parent->ScreenPointToLocal(screenPoint);
  return screenPoint;
}

glm::vec2 ScrollRect::NormalizedPosition() {
  if (!content || !Viewport()) return glm::vec2(0.0f);
  const Rect view = Viewport()->GetRect();
  const Rect bounds = ContentBounds();
  glm::vec2 result(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    const float travel = bounds.Size()[axis] - view.Size()[axis];
    // 0 means the lower or left edges meet, 1 the upper or right ones. A viewport from -50 to 50
    // over content from -150 to 150 gives 100 / 200 = 0.5; an axis without travel reports 0.
    if (travel > 0.0f) result[axis] = (view.Min()[axis] - bounds.Min()[axis]) / travel;
  }
  return result;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
  if (!content || !Viewport()) return;
  const Rect view = Viewport()->GetRect();
  const Rect bounds = ContentBounds();
  glm::vec2 shift(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    const float travel = bounds.Size()[axis] - view.Size()[axis];
    // Inverts NormalizedPosition: for the same rects, value 1 wants the content to start at -250,
    // a shift of -100.
    if (travel > 0.0f) shift[axis] = (view.Min()[axis] - value[axis] * travel) - bounds.Min()[axis];
  }
  const glm::vec3 world = Viewport()->TransformVector(glm::vec3(shift, 0.0f));
  RectTransform* c = content.Get();
  const glm::vec2 inParent = c->Parent() ? glm::vec2(c->Parent()->InverseTransformVector(world)) : glm::vec2(world);
  MoveContentTo(c->AnchoredPosition() + inParent);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!content || !IsActiveAndEnabled()) return;
  dragging = true;
  velocity = glm::vec2(0.0f);
  // From where the finger went down, so the content stays under the finger through the threshold.
  dragStartCursor = CursorInContentParent(eventData.pressPosition);
  dragStartContent = content->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging || !content) return;
  // Measured from the start of the drag rather than added up per event, so content held at a limit
  // lines up with the finger again when it comes back.
  MoveContentTo(dragStartContent + CursorInContentParent(eventData.position) - dragStartCursor);
}

// Velocity is left alone here, because LateUpdate needs it for the glide.
void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) { dragging = false; }

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::UnscaledDeltaTime();
  const glm::vec2 position = c->AnchoredPosition();
  if (dragging && hasPreviousPosition && dt > 0.0f) {
    // Smoothed drag speed, the speed the content glides on with when the finger lets go.
    const glm::vec2 frameVelocity = (position - previousPosition) / dt;
    // Moves a share of the way to this frame's speed: at dt 0.02 a fifth, from 0.1 upward all of
    // it. Holding the finger still therefore lets the speed die down.
    velocity += (frameVelocity - velocity) * std::min(dt * 10.0f, 1.0f);
  } else if (!dragging && dt > 0.0f && velocity != glm::vec2(0.0f)) {
    if (!inertia) {
      velocity = glm::vec2(0.0f);
    } else {
      // decelerationRate is the fraction of speed left after one second, whatever the frame rate:
      // 0.25 leaves half after 0.5 seconds.
      velocity *= std::pow(decelerationRate, dt);
      if (glm::length(velocity) < 1.0f) velocity = glm::vec2(0.0f);
      MoveContentTo(position + velocity * dt);
    }
  }
  // Read again because MoveContentTo may have moved or clamped the content since `position` was
  // taken.
  previousPosition = c->AnchoredPosition();
  hasPreviousPosition = true;
}

void ScrollRect::OnDisable() {
  dragging = false;
  velocity = glm::vec2(0.0f);
  // Keeps the first frame after re-enabling from measuring speed against an outdated position.
  hasPreviousPosition = false;
}

}  // namespace engine
