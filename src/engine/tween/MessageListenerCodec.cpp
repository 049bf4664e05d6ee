/*
 * Turns a JSON list of listeners into stored entries and later into live listeners that send a
 * message to a GameObject. Parse checks the keys and types and keeps each target as a template
 * reference; Make looks those references up in the table it is given, so one stored list can serve
 * several tables. The first bad listener stops the parse.
 */
#include "engine/tween/MessageListenerCodec.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"

namespace engine {
namespace {

bool ReadEntry(const Json& json, FieldContext& context, MessageListenerCodec::Entry& out, std::string& error) {
  // A misspelt key is named before the missing one it stands for: the description of the entry
  // says only how many members it has.
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) {
      if (key != "target" && key != "method" && key != "argument") {
        error = "unknown key \"" + key + "\" (a listener has target, method and argument)";
        return false;
      }
    }
  }
  if (!json.is_object() || !json.contains("target") || !json.contains("method")) {
    error = "expected {\"target\": {\"ref\": ...}, \"method\": \"Name\", \"argument\": \"...\"}, got " +
            JsonInput::Describe(json);
    return false;
  }
  if (!context.ResolveReference(json["target"], typeid(GameObject), out.target, error)) return false;
  if (!FieldReader::Read(json["method"], out.method, error)) {
    error = "\"method\": " + error;
    return false;
  }
  // Optional: without the key the argument stays an empty string.
  if (json.contains("argument") && !FieldReader::Read(json["argument"], out.argument, error)) {
    error = "\"argument\": " + error;
    return false;
  }
  return true;
}

}  // namespace

void MessageListener::Send() const {
  if (GameObject* go = target.Get()) go->SendMessage(method, argument);
}

bool MessageListenerCodec::Parse(const Json& json, FieldContext& context, Stored& out, std::string& error) const {
  std::vector<const Json*> elements;
  if (!FieldReader::Elements(json, elements, error)) return false;
  out.assign(elements.size(), Entry{});
  for (size_t i = 0; i < elements.size(); ++i) {
    if (!ReadEntry(*elements[i], context, out[i], error)) {
      // Puts the position, counted from 0, before the inner message, as in: listener 2: "method":
      // ... Entries read before the failure stay in `out`, so use it only when Parse returns true.
      error = "listener " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  return true;
}

MessageListenerCodec::Value MessageListenerCodec::Make(const Stored& stored, const ReferenceTable& refs) const {
  Value listeners;
  listeners.reserve(stored.size());
  for (const Entry& entry : stored) {
    // A reference that does not lead to a GameObject becomes a null target; the listener is still
    // added, keeping list length and order.
    listeners.push_back({Ref<GameObject>(dynamic_cast<GameObject*>(refs.Resolve(entry.target))), entry.method,
                         entry.argument});
  }
  return listeners;
}

}  // namespace engine
