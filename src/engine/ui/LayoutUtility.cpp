/*
 * Merges the sizes reported by an object's enabled components into one result, then lets an
 * enabled LayoutElement replace single values. Layout groups are themselves sources, so asking for
 * one's size measures its children in turn.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

LayoutSizes LayoutUtility::GetLayoutSizes(RectTransform& rect, int axis) {
  LayoutSizes sizes;
  for (const auto& component : rect.gameObject->Components()) {
    if (!component->IsEnabled()) continue;
    if (auto* source = dynamic_cast<ILayoutElement*>(component.get())) {
      sizes.min = std::max(sizes.min, source->MinSize(axis));
      sizes.preferred = std::max(sizes.preferred, source->PreferredSize(axis));
      sizes.flexible = std::max(sizes.flexible, source->FlexibleSize(axis));
    }
  }
  if (const LayoutElement* e = rect.gameObject->GetComponent<LayoutElement>(); e && e->IsEnabled()) {
    const float min = axis == 0 ? e->minWidth : e->minHeight;
    const float preferred = axis == 0 ? e->preferredWidth : e->preferredHeight;
    const float flexible = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    // Replaces rather than raises: a reported preferred width of 80 with preferredWidth 50 becomes
    // 50.
    if (min >= 0.0f) sizes.min = min;
    if (preferred >= 0.0f) sizes.preferred = preferred;
    if (flexible >= 0.0f) sizes.flexible = flexible;
  }
  // Applied last so that overrides cannot leave preferred below minimum; with minWidth 60 that 50
  // becomes 60.
  sizes.preferred = std::max(sizes.preferred, sizes.min);
  return sizes;
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  const LayoutElement* e = rect.gameObject->GetComponent<LayoutElement>();
  return e && e->IsEnabled() && e->ignoreLayout;
}

}  // namespace engine
