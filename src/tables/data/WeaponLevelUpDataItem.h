// One level row of one weapon as the game reads it.
#pragma once

#include "tables/bean/WeaponLevelUp_Item.h"
#include "tables/data/DataItemBase.h"

class WeaponLevelUpDataItem : public DataItemBase<LocalModels::Bean::WeaponLevelUp_Item> {
 public:
  using DataItemBase::DataItemBase;

  // Whether this row is its weapon's highest level (asked of the registered level module; true
  // when there is none, so nothing levels up past rows it cannot see).
  bool IsMaxLevel() const;
};
