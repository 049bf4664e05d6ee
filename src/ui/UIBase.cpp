/*
 * Indexes an element's subtree by object name and binds its marked fields from that index.
 * InitView builds the index first, because binding looks the widgets up in it. Which fields to
 * fill comes from the component registry, so an unregistered class gets a warning and no bindings.
 */
#include "ui/UIBase.h"

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "ui/UIItemAttribute.h"

void UIBase::InitView() {
  rectTransform = dynamic_cast<engine::RectTransform*>(transform);
  CheckObjDic(transform);
  CheckUIItem();
}

void UIBase::CheckObjDic(engine::Transform* t) {
  objDic[t->gameObject->name] = t;
  for (engine::Transform* child : t->Children()) CheckObjDic(child);
}

void UIBase::CheckUIItem() { BindMarkedFields(objDic); }

void UIBase::BindMarkedFields(const ObjDic& dic) {
  const engine::ComponentType* type = engine::ComponentRegistry::Instance().TypeOf(*this);
  if (!type) {
    engine::Log::Warning("UI element on \"" + gameObject->name +
                         "\" is of an unregistered class; its marked fields stay unbound");
    return;
  }
  for (const engine::FieldInfo* field : type->Fields()) {
    const std::optional<UIItemAttribute> mark = UIItemAttribute::Of(*field);
    if (!mark) continue;
    // A name missing from the index yields null, which is still passed to Assign; a false result
    // ends the binding.
    if (!field->Assign(*this, GetChildElement(dic, mark->ItemName, *field))) {
      // The rest stays unbound; the element keeps working with what was bound so far.
      engine::Log::Exception("UI binding of " + type->Name() + "." + field->Name() +
                             ": the field cannot hold a widget (not a reference field)");
      return;
    }
  }
}

engine::Transform* UIBase::Lookup(const ObjDic& dic, std::string_view name) {
  // The map is keyed by std::string and has no transparent hash, so the name is copied into a
  // string.
  const auto it = dic.find(std::string(name));
  return it == dic.end() ? nullptr : it->second.Get();
}

engine::Object* UIBase::GetChildElement(const ObjDic& dic, std::string_view name, const engine::FieldInfo& field) {
  engine::Transform* t = Lookup(dic, name);
  return t ? field.FindOn(*t->gameObject) : nullptr;
}
