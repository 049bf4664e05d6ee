// Base of every data module: a named block of game data that lives in the module registry.
#pragma once

#include <string>

class ModuleBase {
 public:
  virtual ~ModuleBase() = default;

  // The registry key: the module's class name.
  virtual std::string GetName() const = 0;
  virtual void OnRegister() {}
  virtual void OnUnregister() {}
};
