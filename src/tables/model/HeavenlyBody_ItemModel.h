// The game's face of the HeavenlyBody_Item table: all rows in file order and lookup by `ID`.
#pragma once

#include <memory>
#include <vector>

#include "tables/modelimpl/HeavenlyBody_ItemModelImpl.h"

namespace LocalModels::Model {

class HeavenlyBody_ItemModel {
 public:
  HeavenlyBody_ItemModel();

  // The table's own list, not a copy.
  const std::vector<std::shared_ptr<Bean::HeavenlyBody_Item>>& GetAllElements() const;
  // The row with that key, or null with a warning.
  std::shared_ptr<Bean::HeavenlyBody_Item> GetElementById(int id) const;

 private:
  std::unique_ptr<ModelImpl::HeavenlyBody_ItemModelImpl> modelImpl;
};

}  // namespace LocalModels::Model
