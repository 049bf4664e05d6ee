// What a field's JSON reader may ask of the template being loaded: resolving a reference path
// and reporting a problem that does not make the template unusable.
#pragma once

#include <string>
#include <string_view>
#include <typeindex>

#include "engine/resources/FieldReader.h"
#include "engine/resources/TemplateRef.h"

namespace engine {

class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // {"ref": "path/from/root", "component": "Type"} (or null) to an object, or a component that is
  // or derives from `target`; false with a message when the path or the component is not there.
  virtual bool ResolveReference(const Json& value, std::type_index target, TemplateRef& out,
                                std::string& error) = 0;
  // Logs an error about the current field (file, object, component, field) and goes on loading.
  virtual void ReportError(std::string_view message) = 0;
};

}  // namespace engine
