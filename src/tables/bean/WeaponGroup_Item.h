// Table row: one weapon group, a tab of the weapon bar. Read from "Pack/ExcelData/WeaponGroup_Item", keyed by
// `ID`.
#pragma once

#include <memory>
#include <string>

#include "tables/LocalBean.h"
#include "tables/RowLayout.h"

namespace LocalModels::Bean {

class WeaponGroup_Item : public LocalBean {
 public:
  static inline const std::string data_file = "WeaponGroup_Item";
  static const RowLayout<WeaponGroup_Item>& Layout();

  int ID = 0;
  std::string Name;
  std::string Icon;

  std::string GetFilename() const override { return data_file; }
  std::unique_ptr<LocalBean> createBean() const override { return std::make_unique<WeaponGroup_Item>(); }

 protected:
  bool readImpl() override;
};

}  // namespace LocalModels::Bean
