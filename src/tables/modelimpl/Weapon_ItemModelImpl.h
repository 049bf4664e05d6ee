// The Weapon_Item table: every row of its file, and the rows by `ID`. Constructing it loads the file.
#pragma once

#include "tables/LocalModel.h"
#include "tables/bean/Weapon_Item.h"

namespace LocalModels::ModelImpl {

class Weapon_ItemModelImpl : public LocalModel<Bean::Weapon_Item, int> {
 public:
  Weapon_ItemModelImpl();

 protected:
  std::unique_ptr<Bean::Weapon_Item> GetBuilder() const override;
  int GetBeanKey(const Bean::Weapon_Item& bean) const override { return bean.ID; }
};

}  // namespace LocalModels::ModelImpl
