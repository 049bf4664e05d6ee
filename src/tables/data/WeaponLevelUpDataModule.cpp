/*
 * Sorts the level rows into maps by weapon id and level in the constructor, noting each weapon's
 * highest level on the way; the lookups afterwards only read these maps. GetLevelUpData and
 * GetMaxLevel log an error on a miss, while the other lookups stay silent. The inner maps are
 * ordered by level, which the nearest and next searches depend on.
 */
#include "tables/data/WeaponLevelUpDataModule.h"

#include <string>

#include "engine/core/Log.h"
#include "tables/data/DataModuleManger.h"

WeaponLevelUpDataModule::WeaponLevelUpDataModule()
    : WeaponLevelUpDataModule(
          DataModuleManger::GetLocalModelManager().GetWeaponLevelUp_ItemModelInstance().GetAllElements()) {}

WeaponLevelUpDataModule::WeaponLevelUpDataModule(
    const std::vector<std::shared_ptr<LocalModels::Bean::WeaponLevelUp_Item>>& rows)
    : DataModuleBase(rows) {
  for (const std::shared_ptr<WeaponLevelUpDataItem>& item : listData) {
    int id = item->DataTemp()->ID;
    int level = item->DataTemp()->Level;
    // The maximum starts at 0 and can only rise: rows at levels 3, 1 and 5 leave 5.
    auto [max, added] = dicMaxLevel.try_emplace(id, 0);
    // If a weapon repeats a level, the later row replaces the earlier one.
    dicLevelUpData[id][level] = item;
    if (max->second < level) max->second = level;
  }
}

std::shared_ptr<WeaponLevelUpDataItem> WeaponLevelUpDataModule::GetLevelUpData(int id, int level) const {
  if (auto weapon = dicLevelUpData.find(id); weapon != dicLevelUpData.end()) {
    if (auto row = weapon->second.find(level); row != weapon->second.end()) return row->second;
  }
  engine::Log::Error("WeaponLevelUpDataModule: weapon " + std::to_string(id) + " has no level " +
                     std::to_string(level) + " row");
  return nullptr;
}

std::optional<int> WeaponLevelUpDataModule::GetMaxLevel(int id) const {
  if (auto max = dicMaxLevel.find(id); max != dicMaxLevel.end()) return max->second;
  engine::Log::Error("WeaponLevelUpDataModule: weapon " + std::to_string(id) + " has no level rows");
  return std::nullopt;
}

bool WeaponLevelUpDataModule::GetIsMaxLevel(int id, int level) const {
  auto max = dicMaxLevel.find(id);
  return max == dicMaxLevel.end() || max->second == level;
}

std::shared_ptr<WeaponLevelUpDataItem> WeaponLevelUpDataModule::GetNearestLevelUpData(int id,
                                                                                      int level) const {
  auto weapon = dicLevelUpData.find(id);
  if (weapon == dicLevelUpData.end() || weapon->second.empty()) return nullptr;
  const auto& levels = weapon->second;
  auto above = levels.upper_bound(level);
  // With levels 1, 3 and 5, level 4 finds 5 and steps back to 3, level 9 steps back from the end
  // to 5, and level 0 has nothing before it and takes 1.
  return above == levels.begin() ? above->second : std::prev(above)->second;
}

std::shared_ptr<WeaponLevelUpDataItem> WeaponLevelUpDataModule::GetNextLevelUpData(int id, int level) const {
  auto weapon = dicLevelUpData.find(id);
  if (weapon == dicLevelUpData.end()) return nullptr;
  // Strictly above: with levels 1, 3 and 5, level 3 gives 5 and level 5 gives null.
  auto above = weapon->second.upper_bound(level);
  return above == weapon->second.end() ? nullptr : above->second;
}
