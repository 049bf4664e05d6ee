// A planet row as the game reads it.
#pragma once

#include "tables/bean/HeavenlyBody_Item.h"
#include "tables/data/DataItemBase.h"

class HeavenlyBodyDataItem : public DataItemBase<LocalModels::Bean::HeavenlyBody_Item> {
 public:
  using DataItemBase::DataItemBase;
};
