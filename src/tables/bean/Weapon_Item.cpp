/*
 * Lists the weapon row's columns once, so the schema and the row decoding cannot drift apart. The
 * row keeps raw values; WeaponDataItem later turns CellInfo and the two flags into usable form.
 */
#include "tables/bean/Weapon_Item.h"

namespace LocalModels::Bean {

const RowLayout<Weapon_Item>& Weapon_Item::Layout() {
  // The member's C++ type picks the read: ID goes through readInt, Name through readLocalString,
  // AttackInsert through readFloat. Changing a member's type or place therefore changes the
  // expected file format.
  static const RowLayout<Weapon_Item> layout{data_file,
                                             "ID",
                                             {
                                                 {"ID", &Weapon_Item::ID},
                                                 {"Name", &Weapon_Item::Name},
                                                 {"Icon", &Weapon_Item::Icon},
                                                 {"PrefabName", &Weapon_Item::PrefabName},
                                                 {"Amount", &Weapon_Item::Amount},
                                                 {"CellInfo", &Weapon_Item::CellInfo},
                                                 {"IsPress", &Weapon_Item::IsPress},
                                                 {"IsLight", &Weapon_Item::IsLight},
                                                 {"AttackInsert", &Weapon_Item::AttackInsert},
                                                 {"MoveSpeed", &Weapon_Item::MoveSpeed},
                                                 {"GroupId", &Weapon_Item::GroupId},
                                                 {"BoomSound", &Weapon_Item::BoomSound},
                                             }};
  return layout;
}

bool Weapon_Item::readImpl() {
  // Fills the members in place; after a failed read the table drops the row, so partly filled
  // values do not reach its list.
  Layout().Read(*this);
  return true;
}

}  // namespace LocalModels::Bean
