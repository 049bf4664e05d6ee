// What the last rendered frame cost, for tests and the debug overlay.
#pragma once

namespace engine {

struct RenderStats {
  int drawCalls = 0;       // every draw call of the frame
  int sceneDrawCalls = 0;  // meshes, batches, lines and particles
  int uiDrawCalls = 0;
  int instances = 0;       // objects drawn (an instanced call counts each instance)
  int triangles = 0;
  int occludedDraws = 0;   // renderers skipped because their bounding box was hidden
  bool layerRedrawnWhole = false;  // the held layer was drawn again everywhere
  int layerPartsRedrawn = 0;       // or only in this many rectangles
  bool layerThroughScene = false;  // the layer reached the frame through a framebuffer between
  bool startedFromBase = false;    // from the layer with the UI's held picture already over it
  long uiPixelsRelaid = -1;        // then the pixels of the UI's tiles laid again (-1: all)
};

}  // namespace engine
