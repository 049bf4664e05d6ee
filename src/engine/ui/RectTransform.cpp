/*
 * Keeps two descriptions of a placement in agreement: anchors, pivot and offsets on one side, the
 * Transform's local position on the other. Setters that affect the rect go through InvalidateRect,
 * which marks the subtree dirty and rewrites local positions; GetRect recomputes on demand, asking
 * the parent first. In the other direction, OnPlacementChanged and OnHierarchyChanged read a
 * changed local position back into anchoredPosition.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void RectTransform::SetAnchorMin(glm::vec2 value) {
  if (value == anchorMin) return;
  anchorMin = value;
  InvalidateRect();
}

void RectTransform::SetAnchorMax(glm::vec2 value) {
  if (value == anchorMax) return;
  anchorMax = value;
  InvalidateRect();
}

void RectTransform::SetPivot(glm::vec2 value) {
  if (value == pivot) return;
  pivot = value;
  InvalidateRect();
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
  if (value == anchoredPosition) return;
  anchoredPosition = value;
  SyncLocalPosition();  // the rect itself, and so every rect below, keeps its size
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
  if (value == sizeDelta) return;
  sizeDelta = value;
  InvalidateRect();
}

void RectTransform::SetOffsetMin(glm::vec2 value) {
  // Read before any setter runs, since it depends on both sizeDelta and anchoredPosition. With
  // pivot 0.5, size 100 and position 0 the kept corner is 50; setting the minimum to -30 gives
  // size 80 and position 10, and 10 + 40 is still 50.
  const glm::vec2 keptMax = OffsetMax();
  const glm::vec2 size = keptMax - value;
  SetSizeDelta(size);
  SetAnchoredPosition(value + size * pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  const glm::vec2 keptMin = OffsetMin();
  const glm::vec2 size = value - keptMin;
  SetSizeDelta(size);
  SetAnchoredPosition(keptMin + size * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  RectTransform* parentRect = ParentRect();
  const float parentSize = parentRect ? parentRect->GetRect().Size()[i] : 0.0f;
  glm::vec2 value = sizeDelta;
  // Removes the part the anchors already span: in a parent 800 wide with anchors 0 and 1, a size
  // of 300 needs a sizeDelta of -500.
  value[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
  SetSizeDelta(value);
}

const Rect& RectTransform::GetRect() {
  if (rectDirty) {
    RectTransform* parentRect = ParentRect();
    const glm::vec2 parentSize = parentRect ? parentRect->GetRect().Size() : glm::vec2(0.0f);
    const glm::vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    // The pivot is the local origin, so a 100 by 40 rect with pivot (0.5, 0) starts at (-50, 0).
    rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    rectDirty = false;
  }
  return rect;
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() {
  const Rect& r = GetRect();
  const glm::mat4 m = LocalToWorldMatrix();
  const glm::vec2 lo = r.Min();
  const glm::vec2 hi = r.Max();
  auto world = [&m](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
  return {world(lo.x, lo.y), world(hi.x, lo.y), world(hi.x, hi.y), world(lo.x, hi.y)};
}

Rect RectTransform::GetScreenRect() {
  const std::array<glm::vec3, 4> corners = GetWorldCorners();
  glm::vec2 lo(corners[0]);
  glm::vec2 hi(corners[0]);
  // All four corners are needed because rotation can make any of them the extreme one.
  for (const glm::vec3& c : corners) {
    lo = glm::min(lo, glm::vec2(c));
    hi = glm::max(hi, glm::vec2(c));
  }
  return Rect::FromMinMax(lo, hi);
}

glm::vec2 RectTransform::ScreenPointToLocal(glm::vec2 screenPoint) const {
  // Cast the screen point along +Z onto the rect's plane, so tilted rects map correctly too.
  const glm::mat4 toLocal = WorldToLocalMatrix();
  const glm::vec3 origin(toLocal * glm::vec4(screenPoint, 0.0f, 1.0f));
  const glm::vec3 direction(toLocal * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
  // The ray runs almost parallel to the plane, so the division below would blow up; the
  // untravelled point is used instead.
  if (std::abs(direction.z) < 1e-6f) return glm::vec2(origin);
  const float t = -origin.z / direction.z;
  return glm::vec2(origin + t * direction);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) {
  return GetRect().Contains(ScreenPointToLocal(screenPoint));
}

void RectTransform::OnPlacementChanged() {
  // An equal value means the position came from SyncLocalPosition, and anchoredPosition already
  // matches it.
  if (LocalPosition() == syncedLocalPosition) return;
  // Moved through the Transform API (a tween, SetPosition): the anchored position follows.
  syncedLocalPosition = LocalPosition();
  anchoredPosition = glm::vec2(syncedLocalPosition) - AnchorReference();
}

void RectTransform::OnHierarchyChanged() {
  if (Parent() == knownParent) return;  // only the sibling order changed
  knownParent = Parent();
  if (HierarchyChangeKeptWorld()) {
    // The anchored position is read back under the new parent; otherwise it is kept and the
    // rect moves to it.
    syncedLocalPosition = LocalPosition();
    anchoredPosition = glm::vec2(syncedLocalPosition) - AnchorReference();
  }
  InvalidateRect();
}

RectTransform* RectTransform::ParentRect() const { return dynamic_cast<RectTransform*>(Parent()); }

glm::vec2 RectTransform::AnchorReference() {
  RectTransform* parentRect = ParentRect();
  if (!parentRect) return glm::vec2(0.0f);  // no parent rect: a zero-size rect at the parent's origin
  const Rect& parent = parentRect->GetRect();
  // Mixing by pivot picks a point between the anchors: in a parent spanning -400 to 400 with
  // anchors 0.25 and 0.75, pivot 0 gives -200 and pivot 1 gives 200.
  return parent.Min() + parent.Size() * glm::mix(anchorMin, anchorMax, pivot);
}

void RectTransform::InvalidateRect() {
  // Must be set before the children are visited, because their AnchorReference reads this rect and
  // would otherwise get the old size.
  rectDirty = true;
  SyncLocalPosition();
  for (Transform* child : Children()) {
    if (auto* childRect = dynamic_cast<RectTransform*>(child)) childRect->InvalidateRect();
  }
}

void RectTransform::SyncLocalPosition() {
  const glm::vec3 current = LocalPosition();
  const glm::vec3 target(AnchorReference() + anchoredPosition, current.z);
  // Recorded before the write, so that OnPlacementChanged sees a known value and does not derive
  // anchoredPosition from it again. The z coordinate is kept as it was.
  syncedLocalPosition = target;
  if (target != current) SetLocalPosition(target);
}

}  // namespace engine
