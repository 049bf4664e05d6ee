// The enabled components of one kind, for the renderer to walk without searching the scene.
// Components join in OnEnable and leave in OnDisable, so the list never holds a dead object.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class ActiveList {
 public:
  static void Add(T* item) { Items().push_back(item); }
  static void Remove(T* item) {
    auto& items = Items();
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
  }
  // In enable order.
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace engine
