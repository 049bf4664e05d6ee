// The game's face of the WeaponGroup_Item table: all rows in file order and lookup by `ID`.
#pragma once

#include <memory>
#include <vector>

#include "tables/modelimpl/WeaponGroup_ItemModelImpl.h"

namespace LocalModels::Model {

class WeaponGroup_ItemModel {
 public:
  WeaponGroup_ItemModel();

  // The table's own list, not a copy.
  const std::vector<std::shared_ptr<Bean::WeaponGroup_Item>>& GetAllElements() const;
  // The row with that key, or null with a warning.
  std::shared_ptr<Bean::WeaponGroup_Item> GetElementById(int id) const;

 private:
  std::unique_ptr<ModelImpl::WeaponGroup_ItemModelImpl> modelImpl;
};

}  // namespace LocalModels::Model
