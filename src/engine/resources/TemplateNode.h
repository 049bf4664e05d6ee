// The checked form of a template: objects in pre-order (node 0 is the root, every parent before
// its children), each with its transform's and components' field values ready to store.
#pragma once

#include <any>
#include <string>
#include <vector>

namespace engine {

class ComponentType;
class FieldInfo;

struct FieldSetting {
  const FieldInfo* field = nullptr;
  std::any value;
  int refBase = 0;  // added to the node indices of its references (fields of an embedded template)
};

struct ComponentSettings {
  const ComponentType* type = nullptr;
  bool enabled = true;
  std::vector<FieldSetting> fields;  // applied in order
};

struct TemplateNode {
  std::string name;
  bool active = true;
  int layer = 0;
  int parent = -1;
  std::vector<int> children;
  ComponentSettings transform;  // a Transform or a derived transform type
  std::vector<ComponentSettings> components;
};

}  // namespace engine
