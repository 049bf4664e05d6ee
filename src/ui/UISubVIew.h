// A sub-view inside a view of class T (found above it at creation); V is the sub-view's own class.
#pragma once

#include "engine/core/GameObject.h"
#include "ui/UISubViewBase.h"

template <class T, class V>
class UISubVIew : public UISubViewBase {
 public:
  // The nearest T on this object or above it.
  T* ViewParent() const { return viewParent.Get(); }

  void InitView() override {
    UISubViewBase::InitView();
    viewParent = gameObject->GetComponentInParent<T>();
  }
  void DoParentViewOpen() override { OnParentViewOpen(); }
  void DOParentViewClose() override { OnParentViewClose(); }

  virtual void OnParentViewOpen() {}
  virtual void OnParentViewClose() {}
  virtual void OnOpen() {}
  virtual void OnClose() {}

  V* DoShow(bool isActive) {
    gameObject->SetActive(isActive);
    if (isActive) {
      OnOpen();
    } else {
      OnClose();
    }
    return dynamic_cast<V*>(this);
  }

  // Binds the marked fields against the whole containing view's index instead of its own.
  void CheckUIItem() {
    if (T* parent = ViewParent()) BindMarkedFields(parent->DicItem());
  }

 private:
  engine::Ref<T> viewParent;
};
