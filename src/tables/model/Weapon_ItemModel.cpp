/*
 * Creates the implementation, and with it the loaded table, in the constructor; the lookups only
 * forward, and the list reference depends on the model staying alive.
 */
#include "tables/model/Weapon_ItemModel.h"

namespace LocalModels::Model {

Weapon_ItemModel::Weapon_ItemModel() : modelImpl(std::make_unique<ModelImpl::Weapon_ItemModelImpl>()) {}

const std::vector<std::shared_ptr<Bean::Weapon_Item>>& Weapon_ItemModel::GetAllElements() const {
  return modelImpl->GetAllElement();
}

std::shared_ptr<Bean::Weapon_Item> Weapon_ItemModel::GetElementById(int id) const {
  return modelImpl->GetElementById(id);
}

}  // namespace LocalModels::Model
