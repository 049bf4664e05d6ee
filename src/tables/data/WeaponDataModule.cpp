/*
 * Builds the weapon module from the registry's table or from given rows, decoding each weapon as
 * its item is made.
 */
#include "tables/data/WeaponDataModule.h"

#include "tables/data/DataModuleManger.h"

WeaponDataModule::WeaponDataModule()
    : WeaponDataModule(
          DataModuleManger::GetLocalModelManager().GetWeapon_ItemModelInstance().GetAllElements()) {}

WeaponDataModule::WeaponDataModule(const std::vector<std::shared_ptr<LocalModels::Bean::Weapon_Item>>& rows)
    : DataModuleBase(rows) {
  // Runs after the base has filled the list it indexes.
  IndexById();
}
