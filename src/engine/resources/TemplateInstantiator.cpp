/*
 * Makes the live objects of a template in two passes over its pre-order nodes, followed by a
 * separate activation. MakeObject fills objects and slots, both indexed by node, and StoreFields
 * then resolves references through them. Build must run before Activate, which reads the topLevel
 * list that Build fills.
 */
#include "engine/resources/TemplateInstantiator.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ComponentType.h"
#include "engine/resources/FieldInfo.h"
#include "engine/resources/ReferenceTable.h"

namespace engine {

void TemplateInstantiator::Build(Transform* parent, bool asScene) {
  const std::vector<TemplateNode>& nodes = source.Nodes();
  objects.assign(nodes.size(), nullptr);
  slots.assign(nodes.size(), {});
  for (size_t i = asScene ? 1 : 0; i < nodes.size(); ++i) {
    const int p = nodes[i].parent;
    const bool top = p < 0 || (asScene && p == 0);
    // Parents come before their children in the node list, so objects[p] is already made here.
    MakeObject(i, top ? (asScene ? nullptr : parent) : objects[static_cast<size_t>(p)]->transform, top);
  }
  // A second pass, because a field may refer to a node that comes later in the list.
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (objects[i]) StoreFields(i);
  }
}

void TemplateInstantiator::MakeObject(size_t node, Transform* parent, bool top) {
  const TemplateNode& n = source.Nodes()[node];
  GameObject* object = n.transform.type->CreateObject(n.name, parent);
  // A top-level object stays inactive until Activate; below it nothing can wake up meanwhile.
  object->SetActive(top ? false : n.active);
  object->layer = n.layer;
  std::vector<Component*>& nodeSlots = slots[node];
  // The transform must go in first: slot 0 is the transform and component c is slot c + 1, the
  // numbering that template references use.
  nodeSlots.push_back(object->transform);
  for (const ComponentSettings& settings : n.components) {
    Component* component = object->AddComponent(settings.type->Create());
    component->SetEnabled(settings.enabled);
    nodeSlots.push_back(component);
  }
  objects[node] = object;
  if (top) {
    topLevel.emplace_back(object);
    topLevelNodes.push_back(node);
  }
}

void TemplateInstantiator::StoreFields(size_t node) {
  const TemplateNode& n = source.Nodes()[node];
  const auto store = [&](const ComponentSettings& settings, Component& component) {
    for (const FieldSetting& setting : settings.fields) {
      setting.field->Apply(component, setting.value, ReferenceTable(objects, slots, setting.refBase));
    }
  };
  store(n.transform, *slots[node][0]);
  for (size_t c = 0; c < n.components.size(); ++c) store(n.components[c], *slots[node][c + 1]);
}

void TemplateInstantiator::Activate() {
  for (size_t i = 0; i < topLevel.size(); ++i) {
    // The Ref gives null when an earlier object's Awake has destroyed this one.
    if (GameObject* object = topLevel[i].Get()) object->SetActive(source.Nodes()[topLevelNodes[i]].active);
  }
}

}  // namespace engine
