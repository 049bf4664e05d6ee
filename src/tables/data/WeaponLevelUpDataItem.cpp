/*
 * Answers whether a row is its weapon's last level by passing the row's own ID and Level to the
 * level module.
 */
#include "tables/data/WeaponLevelUpDataItem.h"

#include "tables/data/DataModuleManger.h"
#include "tables/data/WeaponLevelUpDataModule.h"

bool WeaponLevelUpDataItem::IsMaxLevel() const {
  std::shared_ptr<WeaponLevelUpDataModule> levels =
      DataModuleManger::GetDataModule<WeaponLevelUpDataModule>();
  return !levels || levels->GetIsMaxLevel(DataTemp()->ID, DataTemp()->Level);
}
