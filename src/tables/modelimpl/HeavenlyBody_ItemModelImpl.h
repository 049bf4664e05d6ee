// The HeavenlyBody_Item table: every row of its file, and the rows by `ID`. Constructing it loads the file.
#pragma once

#include "tables/LocalModel.h"
#include "tables/bean/HeavenlyBody_Item.h"

namespace LocalModels::ModelImpl {

class HeavenlyBody_ItemModelImpl : public LocalModel<Bean::HeavenlyBody_Item, int> {
 public:
  HeavenlyBody_ItemModelImpl();

 protected:
  std::unique_ptr<Bean::HeavenlyBody_Item> GetBuilder() const override;
  int GetBeanKey(const Bean::HeavenlyBody_Item& bean) const override { return bean.ID; }
};

}  // namespace LocalModels::ModelImpl
