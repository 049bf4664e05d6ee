// The WeaponGroup_Item table: every row of its file, and the rows by `ID`. Constructing it loads the file.
#pragma once

#include "tables/LocalModel.h"
#include "tables/bean/WeaponGroup_Item.h"

namespace LocalModels::ModelImpl {

class WeaponGroup_ItemModelImpl : public LocalModel<Bean::WeaponGroup_Item, int> {
 public:
  WeaponGroup_ItemModelImpl();

 protected:
  std::unique_ptr<Bean::WeaponGroup_Item> GetBuilder() const override;
  int GetBeanKey(const Bean::WeaponGroup_Item& bean) const override { return bean.ID; }
};

}  // namespace LocalModels::ModelImpl
