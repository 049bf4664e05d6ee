/*
 * Holds one process-wide activity pointer, null until set; the function-local static makes it
 * usable even during static initialization.
 */
#include "engine/sdk/Activity.h"

namespace engine {
namespace {

Activity*& CurrentActivity() {
  static Activity* current = nullptr;
  return current;
}

}  // namespace

Activity* Activity::Current() { return CurrentActivity(); }

void Activity::SetCurrent(Activity* activity) { CurrentActivity() = activity; }

}  // namespace engine
