// A view of concrete class V: its open and close sequence (an animator driver, else an
// "OpenTween" child, else nothing), the mask that takes touches while an animation plays, the
// delayed close, the close callback and its sub-views.
#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/tasks/Sequence.h"
#include "engine/tasks/WaitForSeconds.h"
#include "engine/tasks/WaitForSecondsRealtime.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIAnimationTools.h"
#include "ui/UISubViewBase.h"
#include "ui/UIViewBase.h"
#include "util/CoroutineManager.h"

template <class V>
class UIView : public UIViewBase {
 public:
  void InitView() override {
    if (const engine::ComponentType* type = engine::ComponentRegistry::Instance().TypeOf(*this)) {
      viewName = type->Name();
    }
    UIViewBase::InitView();
    _uiAnimationTools = GetComponent<UIAnimationTools>();
    CreateViewMask();
    mView = dynamic_cast<V*>(this);
    openTween = GetChildElement<engine::TweenAnimation>("OpenTween");
    CollectSubViews(*gameObject);
  }

  void OnUpdate() override {
    UIViewBase::OnUpdate();
    for (const engine::Ref<UISubViewBase>& subView : listSubView) {
      if (subView) subView->OnUpdate();
    }
  }

  void DoShow(bool isShow) override {
    if (isShow) {
      DoOpen();
    } else {
      DoClose();
    }
  }
  void DoShow(bool isShow, Callback closeCallBackEvent) override {
    if (isShow) {
      DoOpen();
      return;
    }
    _closeCallBackEvent = std::move(closeCallBackEvent);
    DoClose();
  }
  void DoRelease() override { OnRelease(); }

  V* View() const { return mView.Get(); }
  engine::Image* ViewMask() const { return picViewMask.Get(); }

  void CreateViewMask() {
    if (picViewMask) return;
    engine::GameObject* mask = engine::GameObject::CreateWith<engine::RectTransform>("picViewMask", transform);
    auto* rect = static_cast<engine::RectTransform*>(mask->transform);
    rect->SetAnchorMin(glm::vec2(0.0f));
    rect->SetAnchorMax(glm::vec2(1.0f));
    rect->SetSizeDelta(glm::vec2(0.0f));
    rect->SetAnchoredPosition(glm::vec2(0.0f));
    engine::Image* image = mask->AddComponent<engine::Image>();
    // Nearly invisible, but a touch target like any image.
    image->color = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f / 255.0f);
    picViewMask = image;
  }

  void DoOpen() { OnOpen(); }

  void DoClose() {
    try {
      if (_uiAnimationTools) {
        ShowMask(true);
        _uiAnimationTools->OnPlayCloseAnimatin(Bind(&UIView::OnAnimationCloseStateEnter),
                                               Bind(&UIView::OnAnimationCloseStateExit));
      } else if (openTween) {
        ShowMask(true);
        openTween->DOPlayBackwards();
        closeTasks.push_back(YieldTask::CoroutineManager::CreateCoroutine(
            YieldCloseEvent(openTween->delay + openTween->duration).WithOwner(this), true));
      } else {
        OnCloseEvent();
      }
    } catch (const std::exception& e) {
      engine::Log::Exception("Closing view " + viewName + " failed: " + e.what());
    }
  }

  engine::Sequence YieldCloseEvent(float time) {
    co_await CloseWait(time);
    OnCloseEvent();
  }
  engine::Sequence YieldClose(float time) {
    co_await CloseWait(time);
    OnClose();
  }

 protected:
  UIView() = default;

  virtual void OnOpen() {
    // A close still waiting from an earlier request must not hide the view that opens now.
    for (const YieldTask::CoroutineManager::Task& task : std::exchange(closeTasks, {})) task->Stop();
    gameObject->SetActive(true);
    isOpen = true;
    if (_uiAnimationTools) {
      ShowMask(true);
      _uiAnimationTools->OnPlayOpenAnimatin(Bind(&UIView::OnAnimationOpenStateEnter),
                                            Bind(&UIView::OnAnimationOpenStateExit));
    } else if (openTween) {
      ShowMask(true);
      const engine::Ref<UIView> self(this);
      openTween->onComplete.AddListener([self] {
        if (!self) return;
        self->ShowMask(false);
        if (self->openTween) self->openTween->onComplete.RemoveAllListeners();
      });
      openTween->DORestart();
    } else {
      ShowMask(false);
    }
    for (const engine::Ref<UISubViewBase>& subView : listSubView) {
      if (subView) subView->DoParentViewOpen();
    }
  }
  virtual void OnAnimationOpenStateEnter() {}
  virtual void OnAnimationOpenStateExit() { ShowMask(false); }
  virtual void OnClose() {
    ShowMask(false);
    gameObject->SetActive(false);
    isOpen = false;
    // Taken out first, so a callback that starts another close keeps its own callback.
    if (Callback callback = std::exchange(_closeCallBackEvent, {})) callback();
    for (const engine::Ref<UISubViewBase>& subView : listSubView) {
      if (subView) subView->DOParentViewClose();
    }
  }
  virtual void OnCloseEvent() {
    try {
      if (openTween) openTween->onComplete.RemoveAllListeners();
      if (_DelayCloseTime > 0.0f) {
        closeTasks.push_back(
            YieldTask::CoroutineManager::CreateCoroutine(YieldClose(_DelayCloseTime).WithOwner(this), true));
      } else {
        OnClose();
      }
    } catch (const std::exception& e) {
      engine::Log::Exception("Closing view " + viewName + " failed: " + e.what());
    }
  }
  virtual void OnAnimationCloseStateEnter() {}
  virtual void OnAnimationCloseStateExit() { OnCloseEvent(); }
  virtual void OnRelease() { engine::Destroy(gameObject); }

  void ShowMask(bool visible) {
    if (picViewMask) picViewMask->gameObject->SetActive(visible);
  }

  engine::Ref<V> mView;
  engine::Ref<UIAnimationTools> _uiAnimationTools;
  engine::Ref<engine::Image> picViewMask;
  engine::Ref<engine::TweenAnimation> openTween;
  std::vector<engine::Ref<UISubViewBase>> listSubView;

 private:
  // Sub-views on the objects of the subtree that are active by their own flags. While a template
  // is being made the objects below are not active in the hierarchy yet when this view wakes.
  void CollectSubViews(const engine::GameObject& object) {
    std::vector<UISubViewBase*> found;
    object.GetComponents(found);
    listSubView.insert(listSubView.end(), found.begin(), found.end());
    for (engine::Transform* child : object.transform->Children()) {
      if (child->gameObject->ActiveSelf()) CollectSubViews(*child->gameObject);
    }
  }

  engine::WaitInstruction CloseWait(float seconds) const {
    return _IgnoreTimeScale ? engine::WaitForSecondsRealtime(seconds).Instruction()
                            : engine::WaitForSeconds(seconds).Instruction();
  }

  // A driver callback that reaches this view only while it lives.
  UIAnimationTools::Callback Bind(void (UIView::*hook)()) {
    const engine::Ref<UIView> self(this);
    return [self, hook] {
      if (UIView* view = self.Get()) (view->*hook)();
    };
  }

  Callback _closeCallBackEvent;
  std::vector<YieldTask::CoroutineManager::Task> closeTasks;  // timed close steps started since the last open
};
