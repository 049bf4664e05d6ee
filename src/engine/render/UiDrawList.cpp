#include "engine/render/UiDrawList.h"

namespace engine {

UiDrawList& UiDrawList::Frame() {
  static UiDrawList list;
  return list;
}

}  // namespace engine
