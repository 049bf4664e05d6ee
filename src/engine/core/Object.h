// Base of every scene object and component. Each live object owns a slot in a generational registry,
// so handles kept across frames (Ref<T>) resolve to null once the object is gone instead of dangling.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct ObjectHandle {
  std::uint32_t index = 0;  // 0 is never a live slot
  std::uint32_t generation = 0;
  bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle Handle() const { return handle; }
  // Unique for the run; never reused by another object.
  std::uint64_t GetInstanceId() const {
    return (static_cast<std::uint64_t>(handle.generation) << 32) | handle.index;
  }
  // True once Destroy was requested (the object still lives until the end of the frame).
  bool IsDestroying() const { return destroying; }

  // The live object behind a handle, or null when it has been destroyed.
  static Object* Resolve(ObjectHandle handle);

 protected:
  friend class Scene;
  bool destroying = false;

 private:
  ObjectHandle handle;
};

// A liveness-checked reference: Get() is null once the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle(object ? static_cast<const Object*>(object)->Handle() : ObjectHandle{}) {}

  T* Get() const { return static_cast<T*>(Object::Resolve(handle)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return handle == other.handle; }
  bool operator==(const T* other) const { return Get() == other; }
  ObjectHandle Handle() const { return handle; }
  void Reset() { handle = {}; }

 private:
  ObjectHandle handle;
};

}  // namespace engine
