// Every weapon's level rows, by weapon id and level, and each weapon's highest level. Its id index
// stays empty: level rows are found by (weapon, level) only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "tables/bean/WeaponLevelUp_Item.h"
#include "tables/data/DataModuleBase.h"
#include "tables/data/WeaponLevelUpDataItem.h"

class WeaponLevelUpDataModule
    : public DataModuleBase<LocalModels::Bean::WeaponLevelUp_Item, WeaponLevelUpDataItem> {
 public:
  // Built from the registry's table.
  WeaponLevelUpDataModule();
  explicit WeaponLevelUpDataModule(
      const std::vector<std::shared_ptr<LocalModels::Bean::WeaponLevelUp_Item>>& rows);

  // The row of weapon id at level, or null with an error line when the table lacks it.
  std::shared_ptr<WeaponLevelUpDataItem> GetLevelUpData(int id, int level) const;
  // The weapon's highest level, or none (with an error line) for a weapon without level rows.
  std::optional<int> GetMaxLevel(int id) const;
  // Whether level is the weapon's highest; true for a weapon without level rows, which cannot
  // level up.
  bool GetIsMaxLevel(int id, int level) const;
  // The row of the highest level not above level, else the weapon's lowest row; null for a
  // weapon without level rows. For progress whose level the table no longer has.
  std::shared_ptr<WeaponLevelUpDataItem> GetNearestLevelUpData(int id, int level) const;
  // The row of the lowest level above level, or null; a level-up past levels the table lacks.
  std::shared_ptr<WeaponLevelUpDataItem> GetNextLevelUpData(int id, int level) const;

 private:
  std::unordered_map<int, int> dicMaxLevel;
  std::unordered_map<int, std::map<int, std::shared_ptr<WeaponLevelUpDataItem>>> dicLevelUpData;
};
