/*
 * Creates the implementation, which loads the table, and forwards both lookups to it.
 */
#include "tables/model/WeaponLevelUp_ItemModel.h"

namespace LocalModels::Model {

WeaponLevelUp_ItemModel::WeaponLevelUp_ItemModel()
    : modelImpl(std::make_unique<ModelImpl::WeaponLevelUp_ItemModelImpl>()) {}

const std::vector<std::shared_ptr<Bean::WeaponLevelUp_Item>>& WeaponLevelUp_ItemModel::GetAllElements()
    const {
  return modelImpl->GetAllElement();
}

std::shared_ptr<Bean::WeaponLevelUp_Item> WeaponLevelUp_ItemModel::GetElementById(int id) const {
  // The table is keyed by Level, so this id is a level number and not a weapon id.
  return modelImpl->GetElementById(id);
}

}  // namespace LocalModels::Model
