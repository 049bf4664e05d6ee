// The weapon groups (tabs of the weapon bar), by id.
#pragma once

#include <memory>
#include <vector>

#include "tables/bean/WeaponGroup_Item.h"
#include "tables/data/DataModuleBase.h"
#include "tables/data/WeaponGroupDataItem.h"

class WeaponGroupDataModule
    : public DataModuleBase<LocalModels::Bean::WeaponGroup_Item, WeaponGroupDataItem> {
 public:
  // Built from the registry's table.
  WeaponGroupDataModule();
  explicit WeaponGroupDataModule(
      const std::vector<std::shared_ptr<LocalModels::Bean::WeaponGroup_Item>>& rows);
};
