/*
 * Builds the planet module either from the registry's table, which loads on demand, or from rows
 * passed in.
 */
#include "tables/data/HeavenlyBodyDataModule.h"

#include "tables/data/DataModuleManger.h"

HeavenlyBodyDataModule::HeavenlyBodyDataModule()
    : HeavenlyBodyDataModule(
          DataModuleManger::GetLocalModelManager().GetHeavenlyBody_ItemModelInstance().GetAllElements()) {}

HeavenlyBodyDataModule::HeavenlyBodyDataModule(
    const std::vector<std::shared_ptr<LocalModels::Bean::HeavenlyBody_Item>>& rows)
    : DataModuleBase(rows) {
  // The base constructor fills only the list; without this GetData() would find nothing.
  IndexById();
}
