/*
 * Loads the table by creating its implementation in the constructor and forwards both lookups to
 * it, so the list reference is good only while the model lives.
 */
#include "tables/model/HeavenlyBody_ItemModel.h"

namespace LocalModels::Model {

HeavenlyBody_ItemModel::HeavenlyBody_ItemModel()
    : modelImpl(std::make_unique<ModelImpl::HeavenlyBody_ItemModelImpl>()) {}

const std::vector<std::shared_ptr<Bean::HeavenlyBody_Item>>& HeavenlyBody_ItemModel::GetAllElements() const {
  return modelImpl->GetAllElement();
}

std::shared_ptr<Bean::HeavenlyBody_Item> HeavenlyBody_ItemModel::GetElementById(int id) const {
  return modelImpl->GetElementById(id);
}

}  // namespace LocalModels::Model
