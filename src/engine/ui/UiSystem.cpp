/*
 * Runs the UI in two frame stages: the input hook prepares canvases and layouts and then processes
 * events, and the render hook prepares them again and fills the draw list. Drawing and hit testing
 * walk the root canvases in the same order, so the last graphic that matches a point is the one on
 * top. A static pointer names the current system, set by the constructor and cleared by the
 * destructor.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasTraversal.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
namespace {

UiSystem*& CurrentSystem() {
  static UiSystem* current = nullptr;
  return current;
}

// Parents before children, so a group sized by its parent's layout lays out against its new size.
void RebuildChangedLayouts(Transform& t) {
  if (!t.gameObject->ActiveInHierarchy()) return;
  // Indexing and rereading the size each turn keeps no iterator alive across Rebuild.
  for (size_t i = 0; i < t.gameObject->Components().size(); ++i) {
    auto* group = dynamic_cast<LayoutGroup*>(t.gameObject->Components()[i].get());
    if (group && group->IsEnabled() && group->NeedsRebuild()) group->Rebuild();
  }
  for (size_t i = 0; i < t.Children().size(); ++i) RebuildChangedLayouts(*t.Children()[i]);
}

}  // namespace

void UiSystem::Install(Application& app) {
  // The hooks share ownership of the system, so it lives until both are dropped.
  auto system = std::make_shared<UiSystem>();
  app.AddHook(FrameStage::Input, [system] {
    system->Prepare();
    system->events.Process();
  });
  app.AddHook(FrameStage::Render, [system] {
    system->Prepare();
    system->Draw(UiDrawList::Frame());
  });
}

UiSystem* UiSystem::Current() { return CurrentSystem(); }

UiSystem::UiSystem() : events(*this) { CurrentSystem() = this; }

UiSystem::~UiSystem() {
  // A later system may have taken over the pointer, and destroying an older one must not clear it.
  if (CurrentSystem() == this) CurrentSystem() = nullptr;
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
  // Registering a canvas again keeps its first place in the order.
  if (std::find(canvases.begin(), canvases.end(), Ref<Canvas>(canvas)) == canvases.end()) canvases.emplace_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
  // Also drops entries whose canvas no longer exists.
  std::erase_if(canvases, [canvas](const Ref<Canvas>& c) { return !c || c.Get() == canvas; });
}

// Inserting after equal sorting orders keeps activation order without std::stable_sort's buffer.
void UiSystem::RootCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  const auto bySortingOrder = [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; };
  for (const Ref<Canvas>& ref : canvases) {
    Canvas* canvas = ref.Get();
    if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas()) continue;
    // With orders 0 and 1 already in `out`, another 0 goes between them.
    out.insert(std::upper_bound(out.begin(), out.end(), canvas, bySortingOrder), canvas);
  }
}

void UiSystem::Prepare() {
  RootCanvases(prepareRoots);
  // Every canvas is refreshed before the first layout runs, so groups are laid out against fitted
  // sizes.
  for (Canvas* canvas : prepareRoots) canvas->Refresh();
  for (Canvas* canvas : prepareRoots) RebuildChangedLayouts(*canvas->transform);
}

void UiSystem::Draw(UiDrawList& list) {
  list.Clear();
  RootCanvases(drawRoots);
  for (Canvas* canvas : drawRoots) {
    ForEachGraphic(*canvas, [&list](Graphic& g, const UiNodeState& state) { g.Populate(list, state); });
  }
}

Graphic* UiSystem::Raycast(glm::vec2 screenPoint) {
  Graphic* topmost = nullptr;
  RootCanvases(raycastRoots);
  for (Canvas* canvas : raycastRoots) {
    ForEachGraphic(*canvas, [&](Graphic& g, const UiNodeState& state) {
      if (g.raycastTarget && state.blocksRaycasts && state.clip.Contains(screenPoint) && g.ContainsScreenPoint(screenPoint)) {
        topmost = &g;  // later in draw order is drawn on top
      }
    });
  }
  return topmost;
}

}  // namespace engine
