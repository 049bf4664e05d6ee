// Lays its active children out top to bottom.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
 protected:
  int MainAxis() const override { return 1; }
};

}  // namespace engine
