/*
 * Loads views from templates, caches them by name and takes them through opening and closing.
 * DoOpen finds or loads a view, then opens it directly or, for a mutex view, after closing the
 * mutex view already listed. The open list is the shared state: OpenView appends to it, and a view
 * leaves it in the callback of its closing DoShow, so a closing view still counts as listed.
 * SetRoot has to come before loading, since the UI root is the default parent.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "game/GameConfig.h"
#include "ui/PopupBoxTipUI.h"

void UIManager::SetRoot(engine::RectTransform* root, engine::RectTransform* popup) {
  uiRoot = root;
  popupRoot = popup;
  viewCanvas = root ? root->gameObject->GetComponent<engine::Canvas>() : nullptr;
}

void UIManager::SetCamera(engine::Camera* camera) { uiCamera = camera; }

UIViewBase* UIManager::DoOpen(std::string_view viewName) {
  UIViewBase* view = GetView(viewName);
  if (!view) view = LoadView(viewName, nullptr);
  // A view that is still closing is in the list too, so a request for it returns it without
  // opening it again.
  if (!view || InOpenList(view)) return view;
  if (view->IsMutex()) {
    OpenMutexView(view);
  } else {
    OpenView(view);
  }
  return view;
}

UIViewBase* UIManager::LoadView(std::string_view viewName, engine::Transform* parent) {
  // A view already loaded is returned as it is, whatever parent is passed.
  if (UIViewBase* loaded = GetView(viewName)) return loaded;
  if (!parent) parent = UIRoot();
  const std::string path = std::string(GameConfig::UIViewPath) + std::string(viewName);
  const auto source = engine::Resources::Load<engine::Template>(path);
  if (!source) {
    engine::Log::Error("UIManager: no view template at \"" + path + "\"");
    return nullptr;
  }
  engine::GameObject* object = engine::Instantiate(source, parent);
  UIViewBase* view = object ? object->GetComponent<UIViewBase>() : nullptr;
  if (!view) {
    engine::Log::Error("UIManager: the template \"" + path + "\" carries no view on its root");
    if (object) engine::Destroy(object);
    return nullptr;
  }
  engine::Transform* t = object->transform;
  t->SetLocalPosition(glm::vec3(0.0f));
  if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) rect->SetSizeDelta(glm::vec2(0.0f));
  t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  t->SetLocalScale(glm::vec3(1.0f));
  // Made active so that it binds itself; it stays out of sight until it is opened.
  object->SetActive(false);
  dicView[std::string(viewName)] = view;
  return view;
}

UIViewBase* UIManager::GetView(std::string_view viewName) const {
  const auto it = dicView.find(viewName);
  return it == dicView.end() ? nullptr : it->second.Get();
}

bool UIManager::IsViewExit(std::string_view viewName) const {
  const UIViewBase* view = GetView(viewName);
  return view && InOpenList(view);
}

void UIManager::DoClose(std::string_view viewName, Callback closeCallBack) {
  CloseView(GetView(viewName), std::move(closeCallBack));
}

void UIManager::OnUpdate() {
  // Indexed, with the size read on each turn, because a tick may open a view and grow the vector,
  // which would invalidate iterators.
  for (size_t i = 0; i < listsOpenView.size(); ++i) {
    if (UIViewBase* view = listsOpenView[i].Get()) view->OnUpdate();
  }
}

std::vector<UIViewBase*> UIManager::OpenViews() const {
  std::vector<UIViewBase*> views;
  for (const engine::Ref<UIViewBase>& view : listsOpenView) {
    if (view) views.push_back(view.Get());
  }
  return views;
}

void UIManager::LogUnregistered(std::string_view className) {
  engine::Log::Error("UIManager: view class " + std::string(className) + " is not registered");
}

bool UIManager::InOpenList(const UIViewBase* view) const {
  return std::any_of(listsOpenView.begin(), listsOpenView.end(),
                     [view](const engine::Ref<UIViewBase>& open) { return open.Get() == view; });
}

void UIManager::OpenView(UIViewBase* view) {
  listsOpenView.push_back(view);
  view->transform->SetAsLastSibling();
  PutTipsBelow(view);
  view->DoShow(true);
}

// A tip is drawn above the views open when it appears; one that is still up when a view opens
// moves in just below that view, so a question, a picker or a cover is never hidden by it.
// Both roots span the whole canvas, so the tip keeps its place and its glide.
void UIManager::PutTipsBelow(UIViewBase* view) {
  engine::Transform* parent = view->transform->Parent();
  engine::RectTransform* tips = PopupRoot();
  if (!tips || !parent || parent == tips) return;
  // The index advances only past children that stay. Moving a tip out shifts the next child into
  // its slot: with tips at 0 and 1, moving the first leaves the second at 0.
  for (size_t i = 0; i < tips->Children().size();) {
    engine::Transform* child = tips->Children()[i];
    if (!child->gameObject->ActiveSelf() || !child->gameObject->GetComponent<PopupBoxTipUI>()) {
      ++i;
      continue;
    }
    child->SetParent(parent, false);
    // With the view at index 3, the first tip takes 3 and the view becomes 4; the next tip takes
    // 4, so the tips keep their order.
    child->SetSiblingIndex(view->transform->GetSiblingIndex());
  }
}

void UIManager::OpenMutexView(UIViewBase* view) {
  const auto found = std::find_if(listsOpenView.rbegin(), listsOpenView.rend(),
                                  [](const engine::Ref<UIViewBase>& open) { return open && open->IsMutex(); });
  if (found == listsOpenView.rend()) {
    OpenView(view);
    return;
  }
  // Held as a Ref and checked in the callback, since the view may be destroyed before the other
  // one has closed.
  const engine::Ref<UIViewBase> next(view);
  CloseView(found->Get(), [next] {
    if (next) getInstance().OpenView(next.Get());
  });
}

void UIManager::CloseView(UIViewBase* view, Callback closeCallBack) {
  if (!view || !InOpenList(view)) return;
  const engine::Ref<UIViewBase> closing(view);
  view->DoShow(false, [closing, callback = std::move(closeCallBack)] {
    UIManager& manager = getInstance();
    // The entry goes before the caller's callback runs, so a mutex view opened from there no
    // longer finds this one listed. Entries whose view has been destroyed are dropped along with
    // it.
    std::erase_if(manager.listsOpenView,
                  [&](const engine::Ref<UIViewBase>& open) { return !open || open == closing; });
    if (callback) callback();
  });
}
