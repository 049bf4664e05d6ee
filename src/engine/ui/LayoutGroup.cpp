/*
 * Measures and places the children of a row or column. The size queries and the rebuild share one
 * path: LayoutChildren picks the participating children, SizesOf reads each one's minimum,
 * preferred and flexible size, and the results are summed or turned into positions. Rebuild lays
 * out the main axis, then the cross axis, and stores a signature of everything it depended on;
 * NeedsRebuild computes a fresh signature and compares. Positions are not part of the signature,
 * so moving a child triggers nothing.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {
namespace {

float PaddingStart(const RectOffset& p, int axis) { return axis == 0 ? p.left : p.top; }
float PaddingTotal(const RectOffset& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }

// Where the block sits in spare space along an axis: 0 at the start (left, top) .. 1 at the end.
float AlignmentOnAxis(TextAnchor anchor, int axis) {
  const glm::vec2 f = AnchorFraction(anchor);
  // The anchor fraction counts y upward while layout positions count down from the top, so y is
  // flipped: a fraction of 1 (top) becomes 0, the start.
  return axis == 0 ? f.x : 1.0f - f.y;
}

// Anchors the child to the group's upper-left corner along the axis and puts its start edge at
// `position` (measured from the left, or down from the top), `size` long.
void SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
  glm::vec2 anchor = child.AnchorMin();
  anchor[axis] = axis == 0 ? 0.0f : 1.0f;
  glm::vec2 anchorMax = child.AnchorMax();
  // With both anchors equal on the axis, the parent's size drops out and sizeDelta is the child's
  // actual length.
  anchorMax[axis] = anchor[axis];
  child.SetAnchorMin(anchor);
  child.SetAnchorMax(anchorMax);
  glm::vec2 sizeDelta = child.SizeDelta();
  sizeDelta[axis] = size;
  child.SetSizeDelta(sizeDelta);
  glm::vec2 p = child.AnchoredPosition();
  const glm::vec2 pivot = child.Pivot();
  // Converts the start edge to a pivot position; y is negative because it grows upward from the
  // top anchor. For position 10, size 40 and pivot.y 0.5 this gives -10 - 20 = -30, which puts the
  // top edge at -10.
  p[axis] = axis == 0 ? position + size * pivot.x : -position - size * (1.0f - pivot.y);
  child.SetAnchoredPosition(p);
}

}  // namespace

void LayoutGroup::LayoutChildren(std::vector<RectTransform*>& out) const {
  out.clear();
  for (Transform* child : transform->Children()) {
    auto* rect = dynamic_cast<RectTransform*>(child);
    // Children without a RectTransform cannot be placed, and one being destroyed may still be
    // listed among the children, so both are left out.
    if (!rect || !rect->gameObject->ActiveSelf() || rect->gameObject->IsDestroying()) continue;
    if (LayoutUtility::IgnoresLayout(*rect)) continue;
    out.push_back(rect);
  }
}

LayoutGroup::ChildSizes LayoutGroup::SizesOf(RectTransform& child, int axis) const {
  // Force expand guarantees a weight of at least 1 and keeps larger ones: 0.5 becomes 1, 3 stays
  // 3.
  const float expand = Expands(axis) ? 1.0f : 0.0f;
  if (!Controls(axis)) {
    // An uncontrolled child keeps its current size, so minimum and preferred are equal and it
    // never shrinks.
    const float size = child.GetRect().Size()[axis];
    return {size, size, expand};
  }
  const LayoutSizes s = LayoutUtility::GetLayoutSizes(child, axis);
  return {s.min, s.preferred, std::max(s.flexible, expand)};
}

float LayoutGroup::TotalSize(int axis, bool preferred) {
  std::vector<RectTransform*>& children = sizeChildren;
  LayoutChildren(children);
  float total = 0.0f;
  for (RectTransform* child : children) {
    const ChildSizes s = SizesOf(*child, axis);
    const float size = preferred ? s.preferred : s.min;
    // Sizes add up along the main axis; across it the largest child decides. A row of widths 50,
    // 80 and 20 with spacing 5 and 10 padding on each side totals 150 + 10 + 20 = 180.
    total = axis == MainAxis() ? total + size : std::max(total, size);
  }
  if (axis == MainAxis() && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return total + PaddingTotal(padding, axis);
}

void LayoutGroup::Rebuild() {
  auto* own = dynamic_cast<RectTransform*>(transform);
  if (!own) return;
  LayoutChildren(rebuildChildren);
  const Rect r = own->GetRect();
  LayOutMainAxis(rebuildChildren, r);
  LayOutCrossAxis(rebuildChildren, r);
  // Taken after placement, so the sizes this rebuild has just written are already part of the
  // stored state.
  Signature(lastSignature);
}

void LayoutGroup::LayOutMainAxis(const std::vector<RectTransform*>& children, const Rect& r) {
  const int axis = MainAxis();
  const float inner = r.Size()[axis] - PaddingTotal(padding, axis);
  std::vector<ChildSizes>& sizes = mainSizes;
  sizes.clear();
  float totalMin = 0.0f;
  float totalPreferred = 0.0f;
  float totalFlexible = 0.0f;
  for (RectTransform* child : children) {
    sizes.push_back(SizesOf(*child, axis));
    totalMin += sizes.back().min;
    totalPreferred += sizes.back().preferred;
    totalFlexible += sizes.back().flexible;
  }
  // The check also covers an empty list, where size() - 1 would wrap around to a huge unsigned
  // value.
  const float gaps = children.size() > 1 ? spacing * static_cast<float>(children.size() - 1) : 0.0f;
  totalMin += gaps;
  totalPreferred += gaps;

  float position = PaddingStart(padding, axis);
  float perFlexible = 0.0f;
  const float surplus = inner - totalPreferred;
  if (surplus > 0.0f) {
    if (totalFlexible > 0.0f) {
      // Spare space goes either to flexible children or, if there are none, to shifting the whole
      // block. Two children preferring 100 with weight 1 and spacing 10 in 300 leave 90, so each
      // gets 45 more.
      perFlexible = surplus / totalFlexible;
    } else {
      position += surplus * AlignmentOnAxis(childAlignment, axis);
    }
  }
  // Short of room, controlled children shrink from preferred toward minimum together.
  const float towardPreferred =
      totalPreferred > totalMin ? std::clamp((inner - totalMin) / (totalPreferred - totalMin), 0.0f, 1.0f) : 1.0f;
  for (size_t i = 0; i < children.size(); ++i) {
    const ChildSizes& s = sizes[i];
    // With minimum 50 and preferred 100 each, spacing 10 and 160 available, the factor is (160 -
    // 110) / 100 = 0.5 and both slots are 75. Below the total minimum the factor stays 0 and the
    // children run past the end.
    const float slot = s.min + (s.preferred - s.min) * towardPreferred + s.flexible * perFlexible;
    if (Controls(axis)) {
      SetChildAlongAxis(*children[i], axis, position, slot);
    } else {
      const float size = s.preferred;
      // The child keeps its size and is aligned within its slot: size 100 in a slot of 145,
      // centred, moves 22.5 in.
      SetChildAlongAxis(*children[i], axis, position + (slot - size) * AlignmentOnAxis(childAlignment, axis), size);
    }
    position += slot + spacing;
  }
}

void LayoutGroup::LayOutCrossAxis(const std::vector<RectTransform*>& children, const Rect& r) {
  const int axis = 1 - MainAxis();
  const float inner = r.Size()[axis] - PaddingTotal(padding, axis);
  for (RectTransform* child : children) {
    const ChildSizes s = SizesOf(*child, axis);
    float size = s.preferred;
    if (Controls(axis)) {
      // A flexible child fills the inner size; others stop at their preferred size. The minimum
      // wins over both: minimum 50 in an inner size of 40 gives 50.
      size = s.flexible > 0.0f ? std::max(inner, s.min) : std::max(std::min(inner, s.preferred), s.min);
    }
    const float position = PaddingStart(padding, axis) + (inner - size) * AlignmentOnAxis(childAlignment, axis);
    SetChildAlongAxis(*child, axis, position, size);
  }
}

void LayoutGroup::Signature(std::vector<double>& sig) {
  sig.clear();
  if (auto* own = dynamic_cast<RectTransform*>(transform)) {
    const Rect& r = own->GetRect();
    sig.insert(sig.end(), {r.width, r.height});
  }
  sig.insert(sig.end(), {padding.left, padding.right, padding.top, padding.bottom, spacing,
                         static_cast<double>(childAlignment), static_cast<double>(childControlWidth),
                         static_cast<double>(childControlHeight), static_cast<double>(childForceExpandWidth),
                         static_cast<double>(childForceExpandHeight)});
  LayoutChildren(signatureChildren);
  for (RectTransform* child : signatureChildren) {
    // The address stands for the child's identity, so adding, removing, replacing or reordering
    // children changes the signature.
    sig.push_back(static_cast<double>(reinterpret_cast<std::uintptr_t>(child)));
    sig.insert(sig.end(), {child->Pivot().x, child->Pivot().y});
    for (int axis = 0; axis < 2; ++axis) {
      const ChildSizes s = SizesOf(*child, axis);
      sig.insert(sig.end(), {s.min, s.preferred, s.flexible});
    }
  }
}

bool LayoutGroup::NeedsRebuild() {
  Signature(signature);
  return signature != lastSignature;
}

}  // namespace engine
