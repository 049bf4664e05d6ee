/*
 * Gathers the schemas owned by the row types' layouts into one list and searches it by exact,
 * case-sensitive table name.
 */
#include "tables/TableSchemas.h"

#include "tables/bean/HeavenlyBody_Item.h"
#include "tables/bean/WeaponGroup_Item.h"
#include "tables/bean/WeaponLevelUp_Item.h"
#include "tables/bean/Weapon_Item.h"

namespace LocalModels {

const std::vector<const TableSchema*>& TableSchemas::All() {
  // Holds addresses only. Each schema sits in a static inside its row type's Layout(), so the
  // pointers stay valid between calls.
  static const std::vector<const TableSchema*> all{
      &Bean::HeavenlyBody_Item::Layout().Schema(),
      &Bean::WeaponGroup_Item::Layout().Schema(),
      &Bean::WeaponLevelUp_Item::Layout().Schema(),
      &Bean::Weapon_Item::Layout().Schema(),
  };
  return all;
}

const TableSchema* TableSchemas::Find(std::string_view name) {
  for (const TableSchema* schema : All()) {
    if (schema->name == name) return schema;
  }
  return nullptr;
}

}  // namespace LocalModels
