/*
 * Walks down from the given rect and rebuilds the enabled groups on each object before descending,
 * because a parent's rebuild can change the rects its children's groups lay out within.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
namespace {

void RebuildSubtree(Transform& t) {
  // An inactive object ends the walk for its whole subtree.
  if (!t.gameObject->ActiveInHierarchy()) return;
  for (const auto& component : t.gameObject->Components()) {
    if (auto* group = dynamic_cast<LayoutGroup*>(component.get()); group && group->IsEnabled()) group->Rebuild();
  }
  for (size_t i = 0; i < t.Children().size(); ++i) RebuildSubtree(*t.Children()[i]);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (rect) RebuildSubtree(*rect);
}

}  // namespace engine
