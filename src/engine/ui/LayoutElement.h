// Overrides the sizes a layout group reads for this object, or keeps it out of the layout.
// A value below 0 leaves that size to the object's other layout sources.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;  // true: layout groups skip this object
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  float flexibleWidth = -1.0f;   // share of the space left over, relative to the other children
  float flexibleHeight = -1.0f;
};

}  // namespace engine
