// Reads a tween's template-wired completion listeners: a list of messages sent to objects of the
// same template when the event is raised,
//   [{"target": {"ref": "Panel"}, "method": "OnOpened", "argument": "main"}]
// ("argument" optional). A listener whose target has been destroyed does nothing.
#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldContext.h"
#include "engine/resources/FieldKind.h"
#include "engine/resources/ReferenceTable.h"
#include "engine/resources/TemplateRef.h"

namespace engine {

struct MessageListener {
  Ref<GameObject> target;
  std::string method;
  std::string argument;

  void Send() const;
};

struct MessageListenerCodec {
  struct Entry {
    TemplateRef target;
    std::string method;
    std::string argument;
  };
  using Value = std::vector<MessageListener>;
  using Stored = std::vector<Entry>;
  static constexpr FieldKind kKind = FieldKind::List;
  static constexpr FieldKind kElementKind = FieldKind::Structured;

  bool Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const;
  Value Make(const Stored& stored, const ReferenceTable& refs) const;
  std::type_index Target() const { return typeid(MessageListener); }
};

}  // namespace engine
