// Table row: one weapon: display, template, salvo, firing mode, timing and group. Read from
// "Pack/ExcelData/Weapon_Item", keyed by `ID`.
#pragma once

#include <memory>
#include <string>

#include "tables/LocalBean.h"
#include "tables/RowLayout.h"

namespace LocalModels::Bean {

class Weapon_Item : public LocalBean {
 public:
  static inline const std::string data_file = "Weapon_Item";
  static const RowLayout<Weapon_Item>& Layout();

  int ID = 0;
  std::string Name;
  std::string Icon;
  std::string PrefabName;
  int Amount = 0;
  std::string CellInfo;
  int IsPress = 0;
  int IsLight = 0;
  float AttackInsert = 0.0f;
  float MoveSpeed = 0.0f;
  int GroupId = 0;
  std::string BoomSound;

  std::string GetFilename() const override { return data_file; }
  std::unique_ptr<LocalBean> createBean() const override { return std::make_unique<Weapon_Item>(); }

 protected:
  bool readImpl() override;
};

}  // namespace LocalModels::Bean
