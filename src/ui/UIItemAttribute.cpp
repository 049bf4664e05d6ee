/*
 * Builds the mark from the string a registered field stores under Key.
 */
#include "ui/UIItemAttribute.h"

std::optional<UIItemAttribute> UIItemAttribute::Of(const engine::FieldInfo& field) {
  const std::string* itemName = field.Attribute(Key);
  if (!itemName) return std::nullopt;
  return UIItemAttribute(*itemName);
}
