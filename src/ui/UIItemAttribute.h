// The mark on a UI element's registered field that names the child whose widget fills it:
//   .Field("btnClose", &UILevelUpView::btnClose).Attribute(UIItemAttribute::Key, "btnClose")
#pragma once

#include <optional>
#include <string>

#include "engine/resources/FieldInfo.h"

class UIItemAttribute {
 public:
  // The attribute key the mark is stored under in the component registry.
  static constexpr const char* Key = "UIItem";

  explicit UIItemAttribute(std::string itemName) : ItemName(std::move(itemName)) {}

  // The mark on a field, or none when the field carries no mark.
  static std::optional<UIItemAttribute> Of(const engine::FieldInfo& field);

  std::string ItemName;
};
