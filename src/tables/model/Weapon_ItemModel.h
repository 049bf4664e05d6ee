// The game's face of the Weapon_Item table: all rows in file order and lookup by `ID`.
#pragma once

#include <memory>
#include <vector>

#include "tables/modelimpl/Weapon_ItemModelImpl.h"

namespace LocalModels::Model {

class Weapon_ItemModel {
 public:
  Weapon_ItemModel();

  // The table's own list, not a copy.
  const std::vector<std::shared_ptr<Bean::Weapon_Item>>& GetAllElements() const;
  // The row with that key, or null with a warning.
  std::shared_ptr<Bean::Weapon_Item> GetElementById(int id) const;

 private:
  std::unique_ptr<ModelImpl::Weapon_ItemModelImpl> modelImpl;
};

}  // namespace LocalModels::Model
