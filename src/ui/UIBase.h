// Base of every UI element (view, list item, sub-view): on creation it indexes its subtree by
// object name and fills its fields marked with UIItemAttribute with the named children's widgets.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/resources/FieldInfo.h"
#include "engine/ui/RectTransform.h"

class UIBase : public engine::Component {
 public:
  using ObjDic = std::unordered_map<std::string, engine::Ref<engine::Transform>>;

  // The element's own rect transform (null when its object has a plain transform).
  engine::RectTransform* RectTransform() const { return rectTransform.Get(); }
  // Every object of the subtree by name, as indexed when the element was created.
  const ObjDic& DicItem() const { return objDic; }

  // Runs once when the component is created; overrides call the base first.
  virtual void InitView();
  virtual void OnEnableRegisterEvent() {}
  virtual void OnDisableUnRegisterEvent() {}
  // A tick a view passes on to its sub-views; the engine does not call it.
  virtual void OnUpdate() {}

  // Indexes `t` and its subtree, depth first and pre-order; a later object of a name wins.
  void CheckObjDic(engine::Transform* t);
  // Binds the marked fields against this element's own index.
  void CheckUIItem();

  // The T on the indexed object called `name`, or null.
  template <class T>
  T* GetChildElement(std::string_view name) const {
    engine::Transform* t = Lookup(objDic, name);
    return t ? t->gameObject->GetComponent<T>() : nullptr;
  }

  void Awake() override { InitView(); }

 protected:
  UIBase() = default;
  void OnEnable() override { OnEnableRegisterEvent(); }
  void OnDisable() override { OnDisableUnRegisterEvent(); }

  // Fills every marked field (the registered class's fields, one per name, the base's) with the
  // widget of the field's type on the object of the mark's name in `dic`, or with none.
  void BindMarkedFields(const ObjDic& dic);

 private:
  static engine::Transform* Lookup(const ObjDic& dic, std::string_view name);
  static engine::Object* GetChildElement(const ObjDic& dic, std::string_view name, const engine::FieldInfo& field);

  engine::Ref<engine::RectTransform> rectTransform;
  ObjDic objDic;
};
