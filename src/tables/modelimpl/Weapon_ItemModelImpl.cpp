/*
 * Loads the table from the derived constructor, the first point where its overrides can be called.
 */
#include "tables/modelimpl/Weapon_ItemModelImpl.h"

namespace LocalModels::ModelImpl {

Weapon_ItemModelImpl::Weapon_ItemModelImpl() { initialise(); }

std::unique_ptr<Bean::Weapon_Item> Weapon_ItemModelImpl::GetBuilder() const {
  return std::make_unique<Bean::Weapon_Item>();
}

}  // namespace LocalModels::ModelImpl
