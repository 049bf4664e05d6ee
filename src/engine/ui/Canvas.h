// The root of a UI tree, drawn over the 3D scene as a screen-space overlay. Its rect is the screen
// divided by the scale factor (see CanvasScaler), so the widgets below lay out in reference units
// and their world corners come out in screen pixels. A root canvas sits at a scene root (or under
// untransformed parents); a canvas below another canvas is drawn as part of that one.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas : public Component {
 public:
  int sortingOrder = 0;  // root canvases draw in ascending order; equal orders in activation order

  // Screen pixels per canvas unit. 1 without a CanvasScaler.
  float ScaleFactor() const { return scaleFactor; }
  RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(transform); }
  bool IsRootCanvas() const;
  // Fits the rect to the current screen size; the UI system calls it every frame.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float scaleFactor = 1.0f;
  bool reportedMissingRect = false;
};

}  // namespace engine
