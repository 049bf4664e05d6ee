/*
 * Each getter hands its own member pointer to one helper, which builds the table if the pointer is
 * null and returns a reference that stays valid while the manager lives.
 */
#include "tables/LocalModelManager.h"

namespace LocalModels {
namespace {

template <class M>
M& Lazy(std::unique_ptr<M>& field) {
  // A table whose file failed to load still fills the field, so later requests return that table
  // without reading the file again.
  if (!field) field = std::make_unique<M>();
  return *field;
}

}  // namespace

Model::WeaponGroup_ItemModel& LocalModelManager::GetWeaponGroup_ItemModelInstance() {
  return Lazy(WeaponGroup_ItemModelInstance);
}

Model::Weapon_ItemModel& LocalModelManager::GetWeapon_ItemModelInstance() {
  return Lazy(Weapon_ItemModelInstance);
}

Model::WeaponLevelUp_ItemModel& LocalModelManager::GetWeaponLevelUp_ItemModelInstance() {
  return Lazy(WeaponLevelUp_ItemModelInstance);
}

Model::HeavenlyBody_ItemModel& LocalModelManager::GetHeavenlyBody_ItemModelInstance() {
  return Lazy(HeavenlyBody_ItemModelInstance);
}

}  // namespace LocalModels
