// Lays its active children out left to right.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
 protected:
  int MainAxis() const override { return 0; }
};

}  // namespace engine
