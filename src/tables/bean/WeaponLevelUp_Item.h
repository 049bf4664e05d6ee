// Table row: one level of one weapon and the radius its strikes cut at that level. Read from
// "Pack/ExcelData/WeaponLevelUp_Item", keyed by `Level`.
#pragma once

#include <memory>
#include <string>

#include "tables/LocalBean.h"
#include "tables/RowLayout.h"

namespace LocalModels::Bean {

class WeaponLevelUp_Item : public LocalBean {
 public:
  static inline const std::string data_file = "WeaponLevelUp_Item";
  static const RowLayout<WeaponLevelUp_Item>& Layout();

  int Level = 0;
  int ID = 0;
  float Attack_Radius = 0.0f;

  std::string GetFilename() const override { return data_file; }
  std::unique_ptr<LocalBean> createBean() const override { return std::make_unique<WeaponLevelUp_Item>(); }

 protected:
  bool readImpl() override;
};

}  // namespace LocalModels::Bean
