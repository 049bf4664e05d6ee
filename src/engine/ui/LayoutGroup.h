// Base of the groups that lay their active children out in a row or a column: padding inside the
// rect, spacing between children, alignment of the children as a block, and optionally the
// children's sizes (control child size, force expand). Children are anchored to the group's
// upper-left corner. The UI system rebuilds a group when its children, their sizes or its
// settings change (not when a child is merely moved, so tweens of children keep their place);
// LayoutRebuilder::ForceRebuildLayoutImmediate rebuilds at once.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

struct RectOffset {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

class LayoutGroup : public Component, public ILayoutElement {
 public:
  RectOffset padding;                               // inner margins, canvas units
  float spacing = 0.0f;                             // between neighbouring children
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;       // true: widths come from the children's layout sizes
  bool childControlHeight = false;      // true: heights come from the children's layout sizes
  bool childForceExpandWidth = false;   // true: children share the spare width
  bool childForceExpandHeight = false;  // true: children share the spare height

  // Places (and on controlled axes sizes) the children now.
  void Rebuild();
  // Whether the children, their layout sizes, the group's size or settings changed since the last rebuild.
  bool NeedsRebuild();

  float MinSize(int axis) override { return TotalSize(axis, false); }
  float PreferredSize(int axis) override { return TotalSize(axis, true); }

 protected:
  // 0: children in a row, 1: in a column.
  virtual int MainAxis() const = 0;

 private:
  // Fills `out` with the children the group lays out (in sibling order).
  void LayoutChildren(std::vector<RectTransform*>& out) const;
  bool Controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
  bool Expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
  struct ChildSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
  };
  ChildSizes SizesOf(RectTransform& child, int axis) const;
  float TotalSize(int axis, bool preferred);
  void LayOutMainAxis(const std::vector<RectTransform*>& children, const Rect& r);
  void LayOutCrossAxis(const std::vector<RectTransform*>& children, const Rect& r);
  void Signature(std::vector<double>& out);

  // The UI system asks every group every frame, so the scratch lists are kept, not reallocated.
  std::vector<double> lastSignature;
  std::vector<double> signature;
  std::vector<RectTransform*> signatureChildren;
  std::vector<RectTransform*> rebuildChildren;
  std::vector<RectTransform*> sizeChildren;
  std::vector<ChildSizes> mainSizes;
};

}  // namespace engine
