// Something on a UI object that knows how big it would like to be (a label, a sprite, a nested
// layout group). Layout groups ask it for the axes whose child size they control.
#pragma once

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // axis 0 is the width, 1 the height; canvas units.
  virtual float MinSize(int /*axis*/) { return 0.0f; }
  virtual float PreferredSize(int axis) = 0;
  virtual float FlexibleSize(int /*axis*/) { return 0.0f; }
};

}  // namespace engine
