// Base of plain (non-component) classes that exist once: the instance is made on first use with
// T's parameterless constructor. Main thread only, so no locking.
#pragma once

#include <memory>

template <class T>
class SingleBase {
 public:
  static T& getInstance() {
    if (!instance) instance.reset(new T());
    return *instance;
  }

  // Drops the instance so the next getInstance builds a fresh one (tests that reload their files).
  static void ResetInstance() { instance.reset(); }

 protected:
  SingleBase() = default;
  ~SingleBase() = default;

 private:
  static inline std::unique_ptr<T> instance;
};
