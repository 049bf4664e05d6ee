/*
 * Shows tips in pooled views and popup boxes one at a time from a queue. Show queues a request,
 * and ShowPopupBox opens the front one unless isPopupOpen is set; Close clears that flag once the
 * view has closed and then opens the next request. Exceptions while showing are logged and do not
 * reach the caller.
 */
#include "ui/PopupBoxManager.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "game/GameConfig.h"
#include "ui/PopupBoxTipUI.h"
#include "ui/UIManager.h"
#include "util/PoolManager.h"

void PopupBoxManager::ShowTip(const std::string& text) {
  try {
    PopupBoxTipUI* tip = PoolManager::Instance().Spawn<PopupBoxTipUI>(
        "PopupBoxTipUI", GameConfig::UIViewPath, glm::vec3(0.0f), getInstance().PopubRoot());
    if (!tip) return;
    // A pooled tip may have been used before, so its scale is set again on each showing.
    tip->transform->SetLocalScale(glm::vec3(1.0f));
    tip->Open(text);
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("PopupBoxManager: showing a tip failed: ") + e.what());
  }
}

void PopupBoxManager::Show(PopupBoxData data) {
  try {
    PopupBoxManager& manager = getInstance();
    manager.listPopupBoxDatas.push_back(std::move(data));
    manager.ShowPopupBox();
  } catch (const std::exception& e) {
    engine::Log::Exception(std::string("PopupBoxManager: showing a box failed: ") + e.what());
  }
}

void PopupBoxManager::Close(PopupBoxType type) {
  // Closing does not load a view: one that was never loaded has nothing to close.
  PopupBoxYesUI* view = getInstance().BoxView(type, false);
  // Closing a type that is not open must leave isPopupOpen alone, since a box of the other type
  // may be up.
  if (!view || !view->IsOpen()) return;
  // The box stays "up" until its close has completed, so a request made meanwhile waits in the
  // queue instead of opening in the view that is about to disappear.
  view->DoShow(false, [] {
    PopupBoxManager& manager = getInstance();
    manager.isPopupOpen = false;
    manager.ShowPopupBox();
  });
}

engine::RectTransform* PopupBoxManager::PopubRoot() const { return UIManager::getInstance().PopupRoot(); }

engine::Transform* PopupBoxManager::TipPoint() {
  if (!_tipPoint) {
    engine::RectTransform* root = PopubRoot();
    engine::Transform* found = root ? root->Find("TipPoint") : nullptr;
    // Only a direct child of the root is accepted; otherwise nothing is stored and the next call
    // searches again.
    if (found && found->Parent() == root) _tipPoint = found;
  }
  return _tipPoint.Get();
}

void PopupBoxManager::ShowPopupBox() {
  if (listPopupBoxDatas.empty() || isPopupOpen) return;
  // Set before the view is loaded, so a request made meanwhile only joins the queue.
  isPopupOpen = true;
  PopupBoxData request = std::move(listPopupBoxDatas.front());
  listPopupBoxDatas.pop_front();
  PopupBoxYesUI* view = BoxView(request.PopupBoxType, true);
  if (!view) {
    // Without its view the request cannot be shown; the queue must not stall behind it.
    isPopupOpen = false;
    // Each call takes one request off the queue, so this ends when a view opens or the queue is
    // empty.
    ShowPopupBox();
    return;
  }
  view->Open(std::move(request));
}

PopupBoxYesUI* PopupBoxManager::BoxView(PopupBoxType type, bool load) {
  UIManager& ui = UIManager::getInstance();
  if (type == PopupBoxType::YesOrNo) {
    if (!_popupBoxYesOrNoUi && load) {
      _popupBoxYesOrNoUi = ui.LoadView<PopupBoxYesOrNoUI>("PopupBoxYesOrNoUI", PopubRoot());
    }
    return _popupBoxYesOrNoUi.Get();
  }
  // Every type other than YesOrNo uses this view, which is loaded on first need and then reused.
  if (!_popupBoxYesUi && load) _popupBoxYesUi = ui.LoadView<PopupBoxYesUI>("PopupBoxYesUI", PopubRoot());
  return _popupBoxYesUi.Get();
}
