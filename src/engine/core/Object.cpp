/*
 * Hands each object a slot index and generation on construction and retires that pair on
 * destruction. Lookups compare the handle's generation with the slot's, so indexes can be reused.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

// Main-thread only, like every scene object.
struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a default handle never resolves
  std::vector<std::uint32_t> free;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() {
  Registry& r = TheRegistry();
  std::uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  r.slots[index].object = this;
  handle = {index, r.slots[index].generation};
}

Object::~Object() {
  Registry& r = TheRegistry();
  Slot& slot = r.slots[handle.index];
  slot.object = nullptr;
  // Outdates handles to this object: once slot 5 goes from generation 1 to 2, {5, 1} no longer
  // matches, even after a new object takes the slot.
  ++slot.generation;
  r.free.push_back(handle.index);
}

Object* Object::Resolve(ObjectHandle h) {
  if (h.index == 0) return nullptr;
  Registry& r = TheRegistry();
  if (h.index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[h.index];
  return slot.generation == h.generation ? slot.object : nullptr;
}

}  // namespace engine
