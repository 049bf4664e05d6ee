// The planets, by id.
#pragma once

#include <memory>
#include <vector>

#include "tables/bean/HeavenlyBody_Item.h"
#include "tables/data/DataModuleBase.h"
#include "tables/data/HeavenlyBodyDataItem.h"

// Ready once constructed: the base wraps the rows in items, then the constructor indexes them.
class HeavenlyBodyDataModule
    : public DataModuleBase<LocalModels::Bean::HeavenlyBody_Item, HeavenlyBodyDataItem> {
 public:
  // Built from the registry's table.
  HeavenlyBodyDataModule();
  // Items share ownership of the rows, so the vector need not outlive the call.
  explicit HeavenlyBodyDataModule(
      const std::vector<std::shared_ptr<LocalModels::Bean::HeavenlyBody_Item>>& rows);
};
