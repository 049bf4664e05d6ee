/*
 * Runs the load from the derived constructor, where the overrides of GetBuilder and GetBeanKey are
 * already in effect.
 */
#include "tables/modelimpl/WeaponGroup_ItemModelImpl.h"

namespace LocalModels::ModelImpl {

WeaponGroup_ItemModelImpl::WeaponGroup_ItemModelImpl() { initialise(); }

std::unique_ptr<Bean::WeaponGroup_Item> WeaponGroup_ItemModelImpl::GetBuilder() const {
  return std::make_unique<Bean::WeaponGroup_Item>();
}

}  // namespace LocalModels::ModelImpl
