/*
 * Keeps one module per class name and tells modules when they enter or leave. The modules' default
 * constructors pull rows from the static table manager kept here.
 */
#include "tables/data/DataModuleManger.h"

#include "tables/data/HeavenlyBodyDataModule.h"
#include "tables/data/WeaponDataModule.h"
#include "tables/data/WeaponGroupDataModule.h"
#include "tables/data/WeaponLevelUpDataModule.h"

void DataModuleManger::RegisterDataModule() {
  // Must come before the modules are built, since their constructors read from this manager. Older
  // items still share ownership of their rows.
  localModelManager = std::make_unique<LocalModels::LocalModelManager>();
  RegisterAll<HeavenlyBodyDataModule, WeaponDataModule, WeaponGroupDataModule, WeaponLevelUpDataModule>();
}

void DataModuleManger::Register(std::shared_ptr<ModuleBase> module) {
  std::string key = module->GetName();
  // A module of the same name is told it is leaving before the new one takes its key.
  if (auto old = dmDic.find(key); old != dmDic.end() && old->second) old->second->OnUnregister();
  dmDic[key] = module;
  module->OnRegister();
}

void DataModuleManger::Unregister(const ModuleBase& dm) {
  auto it = dmDic.find(dm.GetName());
  if (it == dmDic.end()) return;
  // The local pointer keeps the module alive past the erase, so its callback runs with the entry
  // already gone.
  std::shared_ptr<ModuleBase> module = std::move(it->second);
  dmDic.erase(it);
  if (module) module->OnUnregister();
}

void DataModuleManger::ClearAll() {
  // Moving the map out first lets callbacks change the registry without disturbing this loop.
  std::unordered_map<std::string, std::shared_ptr<ModuleBase>> modules = std::move(dmDic);
  dmDic.clear();
  for (auto& [name, module] : modules) {
    if (module) module->OnUnregister();
  }
}

LocalModels::LocalModelManager& DataModuleManger::GetLocalModelManager() {
  if (!localModelManager) localModelManager = std::make_unique<LocalModels::LocalModelManager>();
  return *localModelManager;
}
