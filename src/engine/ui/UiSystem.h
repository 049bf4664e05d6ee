// The UI's per-application runtime. Each frame, before any Update, it fits the canvases to the
// screen, rebuilds layouts whose inputs changed and lets the event system deliver this frame's
// touches; at render time it does the same fitting and layout and fills the UI draw list with
// every canvas in order. It lives as long as the Application that installed it.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Application;
class Canvas;
class Graphic;

class UiSystem {
 public:
  // Creates the UI system for `app` and registers its frame hooks (input, render).
  static void Install(Application& app);
  // The live UI system, or null when no application installed one.
  static UiSystem* Current();

  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);
  // Root canvases in draw order (ascending sorting order, then activation order) into `out`,
  // whose storage is reused, so the per-frame passes allocate nothing.
  void RootCanvases(std::vector<Canvas*>& out) const;

  // Fits canvases to the screen and rebuilds the layouts whose inputs changed.
  void Prepare();
  // Replaces the list's content with this frame's UI quads.
  void Draw(UiDrawList& list);
  // The topmost raycast-target graphic under a screen point, or null.
  Graphic* Raycast(glm::vec2 screenPoint);

  EventSystem& Events() { return events; }

 private:
  std::vector<Ref<Canvas>> canvases;  // activation order
  // One buffer per pass, so a pass never sees another one refill its list.
  std::vector<Canvas*> prepareRoots, drawRoots, raycastRoots;
  EventSystem events;
};

}  // namespace engine
