/*
 * Lists the weapon group's columns once, for both the schema and the decoding of a row.
 */
#include "tables/bean/WeaponGroup_Item.h"

namespace LocalModels::Bean {

const RowLayout<WeaponGroup_Item>& WeaponGroup_Item::Layout() {
  // The order must match the file: one int, then two texts, each read starting where the previous
  // one ended.
  static const RowLayout<WeaponGroup_Item> layout{data_file,
                                                  "ID",
                                                  {
                                                      {"ID", &WeaponGroup_Item::ID},
                                                      {"Name", &WeaponGroup_Item::Name},
                                                      {"Icon", &WeaponGroup_Item::Icon},
                                                  }};
  return layout;
}

bool WeaponGroup_Item::readImpl() {
  Layout().Read(*this);
  return true;
}

}  // namespace LocalModels::Bean
