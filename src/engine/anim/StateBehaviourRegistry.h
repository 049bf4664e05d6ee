// The state behaviours that animator controllers in templates can name, by class name. The
// engine registers none; the game registers its own (view animation events) at start-up, before
// templates load. Registering a name again replaces its factory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorControllerJson.h"

namespace engine {

class StateBehaviourRegistry {
 public:
  static StateBehaviourRegistry& Instance();

  void Register(std::string name, BehaviourFactory factory);
  template <class T>
  void Register(std::string name) {
    Register(std::move(name), [] { return std::make_unique<T>(); });
  }
  void Unregister(std::string_view name);

  // The factory registered under `name`; empty when none is.
  BehaviourFactory Find(std::string_view name) const;
  // Find, in the shape the controller parser takes.
  BehaviourLookup Lookup() const {
    return [this](std::string_view name) { return Find(name); };
  }

 private:
  std::map<std::string, BehaviourFactory, std::less<>> factories;
};

}  // namespace engine
