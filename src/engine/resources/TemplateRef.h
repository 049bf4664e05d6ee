// A reference from a template field to an object of the same template or to one of its
// components, resolved from its path when the template loaded: which node and which slot.
#pragma once

namespace engine {

struct TemplateRef {
  static constexpr int kObject = -1;     // the GameObject itself
  static constexpr int kTransform = 0;   // slots 1.. are the node's components in listed order

  int node = -1;  // pre-order index from the template's root; -1 is a null reference
  int slot = kObject;
};

}  // namespace engine
