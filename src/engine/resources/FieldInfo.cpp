/*
 * Keeps a field's attributes as a list with at most one entry per key: setting a key again
 * replaces its value, and an unset key reads as null.
 */
#include "engine/resources/FieldInfo.h"

namespace engine {

void FieldInfo::SetAttribute(std::string key, std::string value) {
  for (auto& [k, v] : attributes) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  attributes.emplace_back(std::move(key), std::move(value));
}

const std::string* FieldInfo::Attribute(std::string_view key) const {
  for (const auto& [k, v] : attributes) {
    // Points into the vector, so adding another attribute later can invalidate it.
    if (k == key) return &v;
  }
  return nullptr;
}

}  // namespace engine
