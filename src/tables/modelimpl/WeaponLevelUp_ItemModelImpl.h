// The WeaponLevelUp_Item table: every row of its file, and the rows by `Level`. Constructing it loads the
// file.
#pragma once

#include "tables/LocalModel.h"
#include "tables/bean/WeaponLevelUp_Item.h"

namespace LocalModels::ModelImpl {

class WeaponLevelUp_ItemModelImpl : public LocalModel<Bean::WeaponLevelUp_Item, int> {
 public:
  WeaponLevelUp_ItemModelImpl();

 protected:
  std::unique_ptr<Bean::WeaponLevelUp_Item> GetBuilder() const override;
  int GetBeanKey(const Bean::WeaponLevelUp_Item& bean) const override { return bean.Level; }
};

}  // namespace LocalModels::ModelImpl
