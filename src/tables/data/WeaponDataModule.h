// The weapons with their decoded salvo grids and flags, by id.
#pragma once

#include <memory>
#include <vector>

#include "tables/bean/Weapon_Item.h"
#include "tables/data/DataModuleBase.h"
#include "tables/data/WeaponDataItem.h"

class WeaponDataModule : public DataModuleBase<LocalModels::Bean::Weapon_Item, WeaponDataItem> {
 public:
  // Built from the registry's table.
  WeaponDataModule();
  explicit WeaponDataModule(const std::vector<std::shared_ptr<LocalModels::Bean::Weapon_Item>>& rows);
};
