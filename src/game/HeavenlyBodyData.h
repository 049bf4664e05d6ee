// The player's record of one planet: its table row, rebuilt at every start and never stored.
#pragma once

#include <memory>
#include <utility>

#include "tables/data/HeavenlyBodyDataItem.h"

class HeavenlyBodyData {
 public:
  explicit HeavenlyBodyData(std::shared_ptr<HeavenlyBodyDataItem> item)
      : heavenlyBodyDataTemp(std::move(item)) {}

  const std::shared_ptr<HeavenlyBodyDataItem>& HeavenlyBodyDataTemp() const { return heavenlyBodyDataTemp; }

 private:
  std::shared_ptr<HeavenlyBodyDataItem> heavenlyBodyDataTemp;
};
