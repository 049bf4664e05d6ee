/*
 * Creates the implementation in the constructor, which loads the table, and passes both lookups on
 * to it; callers must not keep the list reference beyond the model.
 */
#include "tables/model/WeaponGroup_ItemModel.h"

namespace LocalModels::Model {

WeaponGroup_ItemModel::WeaponGroup_ItemModel()
    : modelImpl(std::make_unique<ModelImpl::WeaponGroup_ItemModelImpl>()) {}

const std::vector<std::shared_ptr<Bean::WeaponGroup_Item>>& WeaponGroup_ItemModel::GetAllElements() const {
  return modelImpl->GetAllElement();
}

std::shared_ptr<Bean::WeaponGroup_Item> WeaponGroup_ItemModel::GetElementById(int id) const {
  return modelImpl->GetElementById(id);
}

}  // namespace LocalModels::Model
