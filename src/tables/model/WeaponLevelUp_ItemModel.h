// The game's face of the WeaponLevelUp_Item table: all rows in file order and lookup by `Level`.
#pragma once

#include <memory>
#include <vector>

#include "tables/modelimpl/WeaponLevelUp_ItemModelImpl.h"

namespace LocalModels::Model {

class WeaponLevelUp_ItemModel {
 public:
  WeaponLevelUp_ItemModel();

  // The table's own list, not a copy.
  const std::vector<std::shared_ptr<Bean::WeaponLevelUp_Item>>& GetAllElements() const;
  // The row with that key, or null with a warning.
  std::shared_ptr<Bean::WeaponLevelUp_Item> GetElementById(int id) const;

 private:
  std::unique_ptr<ModelImpl::WeaponLevelUp_ItemModelImpl> modelImpl;
};

}  // namespace LocalModels::Model
