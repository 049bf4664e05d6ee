// Owner of the ordinary views: loads each once from its template ("Prefab/UI/View/" + its class
// name), keeps the views that are open or closing in opening order, and keeps at most one mutex
// view open, opening a new one only once the previous one has finished closing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIViewBase.h"
#include "util/SingleBase.h"

class UIManager : public SingleBase<UIManager> {
 public:
  using Callback = std::function<void()>;

  engine::RectTransform* UIRoot() const { return uiRoot.Get(); }
  engine::RectTransform* PopupRoot() const { return popupRoot.Get(); }
  engine::Camera* UICamera() const { return uiCamera.Get(); }
  engine::Canvas* ViewCanvaas() const { return viewCanvas.Get(); }

  // `root` parents the views and carries their canvas; `popupRoot` parents popup boxes and tips.
  void SetRoot(engine::RectTransform* root, engine::RectTransform* popupRoot);
  void SetCamera(engine::Camera* camera);

  // Opens the view of class T (loading it first); null when it cannot be loaded or is not a T.
  template <class T>
  T* DoOpen() {
    return dynamic_cast<T*>(DoOpen(ViewNameOf<T>()));
  }
  UIViewBase* DoOpen(std::string_view viewName);

  // The loaded view of that name, or a new one made from its template under `parent` (UIRoot
  // when null), without opening it. Null, logged, when there is no such template.
  template <class T>
  T* LoadView(std::string_view viewName, engine::Transform* parent = nullptr) {
    return dynamic_cast<T*>(LoadView(viewName, parent));
  }
  UIViewBase* LoadView(std::string_view viewName, engine::Transform* parent);

  template <class T>
  T* GetView() const {
    return dynamic_cast<T*>(GetView(ViewNameOf<T>()));
  }
  UIViewBase* GetView(std::string_view viewName) const;

  template <class T>
  bool IsOpenView() const {
    const T* view = GetView<T>();
    return view && view->IsOpen();
  }
  // Whether the named view is open or still closing.
  bool IsViewExit(std::string_view viewName) const;

  template <class T>
  void DoClose(Callback closeCallBack = {}) {
    DoClose(ViewNameOf<T>(), std::move(closeCallBack));
  }
  // Closes an open view; the callback runs once the close has completed. Nothing happens (and the
  // callback never runs) when the view is not loaded or not open.
  void DoClose(std::string_view viewName, Callback closeCallBack = {});

  // One tick for every open view, in opening order.
  void OnUpdate();

  // The views open or closing, in opening order.
  std::vector<UIViewBase*> OpenViews() const;

  // A view class's template name: the name it is registered under, which is its class name.
  template <class T>
  static std::string ViewNameOf() {
    if (const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find<T>()) return type->Name();
    LogUnregistered(typeid(T).name());
    return {};
  }

 private:
  friend class SingleBase<UIManager>;
  UIManager() = default;

  static void LogUnregistered(std::string_view className);
  bool InOpenList(const UIViewBase* view) const;
  void OpenView(UIViewBase* view);
  void PutTipsBelow(UIViewBase* view);
  void OpenMutexView(UIViewBase* view);
  void CloseView(UIViewBase* view, Callback closeCallBack);

  engine::Ref<engine::RectTransform> uiRoot;
  engine::Ref<engine::RectTransform> popupRoot;
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::Canvas> viewCanvas;
  std::map<std::string, engine::Ref<UIViewBase>, std::less<>> dicView;
  std::vector<engine::Ref<UIViewBase>> listsOpenView;
};
