// A weapon group row as the game reads it.
#pragma once

#include "tables/bean/WeaponGroup_Item.h"
#include "tables/data/DataItemBase.h"

class WeaponGroupDataItem : public DataItemBase<LocalModels::Bean::WeaponGroup_Item> {
 public:
  using DataItemBase::DataItemBase;
};
