/*
 * Builds the weapon group module from the registry's loaded table or from rows passed in, and
 * indexes the rows by id either way.
 */
#include "tables/data/WeaponGroupDataModule.h"

#include "tables/data/DataModuleManger.h"

WeaponGroupDataModule::WeaponGroupDataModule()
    : WeaponGroupDataModule(
          DataModuleManger::GetLocalModelManager().GetWeaponGroup_ItemModelInstance().GetAllElements()) {}

WeaponGroupDataModule::WeaponGroupDataModule(
    const std::vector<std::shared_ptr<LocalModels::Bean::WeaponGroup_Item>>& rows)
    : DataModuleBase(rows) {
  IndexById();
}
