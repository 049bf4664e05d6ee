/*
 * Lists the planet row's columns once and decodes a row by walking that list, which also supplies
 * the table's schema.
 */
#include "tables/bean/HeavenlyBody_Item.h"

namespace LocalModels::Bean {

const RowLayout<HeavenlyBody_Item>& HeavenlyBody_Item::Layout() {
  // Built on the first call and shared by all rows. Entry order is byte order in the file, so
  // moving one shifts what later fields decode.
  static const RowLayout<HeavenlyBody_Item> layout{data_file,
                                                   "ID",
                                                   {
                                                       {"ID", &HeavenlyBody_Item::ID},
                                                       {"Name", &HeavenlyBody_Item::Name},
                                                       {"PrefabName", &HeavenlyBody_Item::PrefabName},
                                                       {"Icon", &HeavenlyBody_Item::Icon},
                                                       {"Defensive", &HeavenlyBody_Item::Defensive},
                                                   }};
  return layout;
}

bool HeavenlyBody_Item::readImpl() {
  Layout().Read(*this);
  // Running out of data is not reported here; the table checks HasReadError() after each row.
  return true;
}

}  // namespace LocalModels::Bean
