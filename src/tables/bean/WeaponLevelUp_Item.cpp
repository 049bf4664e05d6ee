/*
 * Lists the level row's columns once, for both the schema and the decoding of a row.
 */
#include "tables/bean/WeaponLevelUp_Item.h"

namespace LocalModels::Bean {

const RowLayout<WeaponLevelUp_Item>& WeaponLevelUp_Item::Layout() {
  // Rows with an equal Level share a key: the table's map keeps the last one read, while its list
  // keeps them all.
  static const RowLayout<WeaponLevelUp_Item> layout{data_file,
                                                    "Level",
                                                    {
                                                        {"Level", &WeaponLevelUp_Item::Level},
                                                        {"ID", &WeaponLevelUp_Item::ID},
                                                        {"Attack_Radius", &WeaponLevelUp_Item::Attack_Radius},
                                                    }};
  return layout;
}

// Broken data shows up through HasReadError(), not through this result.
bool WeaponLevelUp_Item::readImpl() {
  Layout().Read(*this);
  return true;
}

}  // namespace LocalModels::Bean
