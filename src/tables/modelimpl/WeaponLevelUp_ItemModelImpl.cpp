/*
 * Runs the load in the derived constructor, since the base constructor could not yet call this
 * class's overrides.
 */
#include "tables/modelimpl/WeaponLevelUp_ItemModelImpl.h"

namespace LocalModels::ModelImpl {

WeaponLevelUp_ItemModelImpl::WeaponLevelUp_ItemModelImpl() { initialise(); }

std::unique_ptr<Bean::WeaponLevelUp_Item> WeaponLevelUp_ItemModelImpl::GetBuilder() const {
  return std::make_unique<Bean::WeaponLevelUp_Item>();
}

}  // namespace LocalModels::ModelImpl
