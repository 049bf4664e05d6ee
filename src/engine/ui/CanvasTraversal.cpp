/*
 * Recurses from the canvas's own transform, passing the node state by value, so what one object
 * changes reaches its descendants but never its siblings. An inactive or dying object ends its
 * whole branch. Groups and masks are applied before the object's own graphics are visited, so they
 * affect those as well.
 */
#include "engine/ui/CanvasTraversal.h"


#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.Min(), b.Min());
  // Raising the upper corner to the lower one makes disjoint rects give an empty result, not a
  // negative size: spans 0..10 and 20..30 give 20..20.
  const glm::vec2 hi = glm::max(glm::min(a.Max(), b.Max()), lo);
  return Rect::FromMinMax(lo, hi);
}

void Walk(Transform& t, UiNodeState state, const GraphicVisitor& visit) {
  GameObject& go = *t.gameObject;
  if (!go.ActiveInHierarchy() || go.IsDestroying()) return;
  if (const CanvasGroup* group = go.GetComponent<CanvasGroup>(); group && group->IsEnabled()) {
    state.alpha *= group->alpha;
    state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
  }
  if (const RectMask2D* mask = go.GetComponent<RectMask2D>(); mask && mask->IsEnabled()) {
    if (auto* rect = dynamic_cast<RectTransform*>(&t)) state.clip = Intersect(state.clip, rect->GetScreenRect());
  }
  // The size is read again on every pass and no iterator is held while the visitor runs.
  for (size_t i = 0; i < go.Components().size(); ++i) {
    if (auto* graphic = dynamic_cast<Graphic*>(go.Components()[i].get()); graphic && graphic->IsEnabled()) {
      visit(*graphic, state);
    }
  }
  for (size_t i = 0; i < t.Children().size(); ++i) Walk(*t.Children()[i], state, visit);
}

}  // namespace

void ForEachGraphic(Canvas& canvas, const GraphicVisitor& visit) { Walk(*canvas.transform, UiNodeState{}, visit); }

}  // namespace engine
