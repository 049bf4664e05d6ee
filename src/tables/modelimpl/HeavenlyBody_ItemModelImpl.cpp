/*
 * Starts the load from this class's own constructor, because virtual calls made in the base
 * constructor would not reach its overrides.
 */
#include "tables/modelimpl/HeavenlyBody_ItemModelImpl.h"

namespace LocalModels::ModelImpl {

HeavenlyBody_ItemModelImpl::HeavenlyBody_ItemModelImpl() { initialise(); }

std::unique_ptr<Bean::HeavenlyBody_Item> HeavenlyBody_ItemModelImpl::GetBuilder() const {
  return std::make_unique<Bean::HeavenlyBody_Item>();
}

}  // namespace LocalModels::ModelImpl
