// A weapon row with its salvo grid decoded from `CellInfo` and its press and beam flags.
// A `CellInfo` that is not three comma-separated numbers is logged and gives no grid.
#pragma once

#include <memory>

#include "tables/bean/Weapon_Item.h"
#include "tables/data/DataItemBase.h"

class WeaponDataItem : public DataItemBase<LocalModels::Bean::Weapon_Item> {
 public:
  explicit WeaponDataItem(std::shared_ptr<LocalModels::Bean::Weapon_Item> row);

  int CellWidthTotal() const { return cellWidthTotal; }
  int CellHeightTotal() const { return cellHeightTotal; }
  float CellSize() const { return cellSize; }
  bool IsPress() const { return isPress; }
  bool IsLight() const { return isLight; }

 private:
  void DecodeCellInfo();

  int cellWidthTotal = 0;
  int cellHeightTotal = 0;
  float cellSize = 0.0f;
  bool isPress = false;
  bool isLight = false;
};
