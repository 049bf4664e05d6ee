// The data module registry: builds the game's modules from the four tables at start-up and finds
// a module again by its class.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "tables/LocalModelManager.h"
#include "tables/TypeName.h"
#include "tables/data/ModuleBase.h"
#include "util/SingleBase.h"

class DataModuleManger : public SingleBase<DataModuleManger> {
 public:
  // Loads fresh tables and registers every module kind of the game, in declaration order.
  void RegisterDataModule();

  template <class... Modules>
  void RegisterAll() {
    (Register(std::make_shared<Modules>()), ...);
  }

  void Register(std::shared_ptr<ModuleBase> module);
  void Unregister(const ModuleBase& dm);
  void ClearAll();

  // The registered module of class T, or null.
  template <class T>
  static std::shared_ptr<T> GetDataModule() {
    const auto& modules = getInstance().dmDic;
    auto it = modules.find(ShortTypeName(typeid(T)));
    return it == modules.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }

  // The tables the modules are built from; made on first use if registration has not run.
  static LocalModels::LocalModelManager& GetLocalModelManager();

 private:
  friend SingleBase<DataModuleManger>;
  DataModuleManger() = default;

  std::unordered_map<std::string, std::shared_ptr<ModuleBase>> dmDic;
  static inline std::unique_ptr<LocalModels::LocalModelManager> localModelManager;
};
