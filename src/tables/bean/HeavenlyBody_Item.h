// Table row: one planet: its display name, surface material, picture and defence. Read from
// "Pack/ExcelData/HeavenlyBody_Item", keyed by `ID`.
#pragma once

#include <memory>
#include <string>

#include "tables/LocalBean.h"
#include "tables/RowLayout.h"

namespace LocalModels::Bean {

class HeavenlyBody_Item : public LocalBean {
 public:
  static inline const std::string data_file = "HeavenlyBody_Item";
  static const RowLayout<HeavenlyBody_Item>& Layout();

  int ID = 0;
  std::string Name;
  std::string PrefabName;
  std::string Icon;
  float Defensive = 0.0f;

  std::string GetFilename() const override { return data_file; }
  std::unique_ptr<LocalBean> createBean() const override { return std::make_unique<HeavenlyBody_Item>(); }

 protected:
  bool readImpl() override;
};

}  // namespace LocalModels::Bean
