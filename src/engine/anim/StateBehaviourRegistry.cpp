/*
 * Keeps behaviour factories in one process-wide map by name. Find returns a copy, so a factory
 * already handed out keeps working after its name is replaced or unregistered.
 */
#include "engine/anim/StateBehaviourRegistry.h"

namespace engine {

StateBehaviourRegistry& StateBehaviourRegistry::Instance() {
  static StateBehaviourRegistry registry;
  return registry;
}

void StateBehaviourRegistry::Register(std::string name, BehaviourFactory factory) {
  factories[std::move(name)] = std::move(factory);
}

void StateBehaviourRegistry::Unregister(std::string_view name) {
  if (auto it = factories.find(name); it != factories.end()) factories.erase(it);
}

BehaviourFactory StateBehaviourRegistry::Find(std::string_view name) const {
  const auto it = factories.find(name);
  return it == factories.end() ? BehaviourFactory{} : it->second;
}

}  // namespace engine
