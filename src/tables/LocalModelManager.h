// Holds the four tables of the game; each is loaded on its first request and kept from then on.
#pragma once

#include <memory>

#include "tables/model/HeavenlyBody_ItemModel.h"
#include "tables/model/WeaponGroup_ItemModel.h"
#include "tables/model/WeaponLevelUp_ItemModel.h"
#include "tables/model/Weapon_ItemModel.h"

namespace LocalModels {

class LocalModelManager {
 public:
  Model::WeaponGroup_ItemModel& GetWeaponGroup_ItemModelInstance();
  Model::Weapon_ItemModel& GetWeapon_ItemModelInstance();
  Model::WeaponLevelUp_ItemModel& GetWeaponLevelUp_ItemModelInstance();
  Model::HeavenlyBody_ItemModel& GetHeavenlyBody_ItemModelInstance();

 private:
  std::unique_ptr<Model::WeaponGroup_ItemModel> WeaponGroup_ItemModelInstance;
  std::unique_ptr<Model::Weapon_ItemModel> Weapon_ItemModelInstance;
  std::unique_ptr<Model::WeaponLevelUp_ItemModel> WeaponLevelUp_ItemModelInstance;
  std::unique_ptr<Model::HeavenlyBody_ItemModel> HeavenlyBody_ItemModelInstance;
};

}  // namespace LocalModels
