// A recycling list owned by a screen: one Item per Data entry under a content rect. Items are made
// from "Prefab/UI/Item/" + the item class name only when more are needed than ever before,
// rebound in index order on every refresh, and the surplus is hidden, never destroyed.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "util/GameTool.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/tasks/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/GameConfig.h"
#include "ui/UIMultiplexListBase.h"
#include "util/CoroutineManager.h"

template <class Item, class Data>
class UIMultiplexList : public UIMultiplexListBase {
 public:
  explicit UIMultiplexList(engine::ScrollRect* scrollRect)
      : UIMultiplexList(scrollRect ? scrollRect->content.Get() : nullptr) {
    _scrollRect = scrollRect;
  }
  explicit UIMultiplexList(engine::RectTransform* content) {
    _content = content;
    if (const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find<Item>()) {
      _itemPrefabName = type->Name();
    } else {
      engine::Log::Error(std::string("UIMultiplexList: item class ") + typeid(Item).name() + " is not registered");
    }
  }
  ~UIMultiplexList() override {
    for (const engine::Ref<Item>& item : ListItem) {
      if (item) item->DetachList(this);
    }
  }
  UIMultiplexList(const UIMultiplexList&) = delete;
  UIMultiplexList& operator=(const UIMultiplexList&) = delete;

  // Every item made so far, in index order; item k shows entry k while k < DataTotal().
  std::vector<engine::Ref<Item>> ListItem;
  // The entries of the last refresh.
  std::vector<Data> ListData;

  // Shows exactly these entries. A refresh started from inside a refresh is ignored.
  virtual void OnRefreshList(const std::vector<Data>& dataArray) {
    if (_isRefreshing) return;
    _isRefreshing = true;
    HideAllItem();
    ListData = dataArray;
    for (size_t i = 0; i < dataArray.size(); ++i) {
      Item* item = i < ListItem.size() ? ListItem[i].Get() : MakeItem();
      if (!item) {
        // Only the entries that got an item count, so the selection never reaches a missing one.
        ListData.resize(i);
        break;
      }
      item->OnBindingData(dataArray[i], this, static_cast<int>(i));
      Subscribe(i, item);
      item->gameObject->SetActive(true);
      item->gameObject->name = _itemPrefabName + std::to_string(i);
    }
    dataTotal = static_cast<int>(ListData.size());
    if (_content) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(_content.Get());
    _isRefreshing = false;
  }

  Item* GetItem(int index) const {
    return index >= 0 && static_cast<size_t>(index) < ListItem.size() ? ListItem[static_cast<size_t>(index)].Get()
                                                                       : nullptr;
  }
  // The first item, hidden ones included, whose entry equals `data`.
  Item* GetItemByData(const Data& data) const {
    for (const engine::Ref<Item>& item : ListItem) {
      if (item && item->ItemData() == data) return item.Get();
    }
    return nullptr;
  }

  void HideAllItem() {
    for (size_t i = 0; i < ListItem.size(); ++i) Hide(i);
  }
  void HideItem(int index) {
    if (index >= 0 && static_cast<size_t>(index) < ListItem.size()) Hide(static_cast<size_t>(index));
  }

  // Ticks the active items in index order.
  void OnUpdate() {
    for (size_t i = 0; i < ListItem.size(); ++i) {
      Item* item = ListItem[i].Get();
      if (item && item->gameObject->ActiveSelf()) item->OnUpdate();
    }
  }

  // Scrolls item `index` into view at the end of the frame, at once or with a tween.
  void GoTo(int index) { YieldTask::CoroutineManager::CreateCoroutine(YieldGoTo(Alive(), index), true); }
  void TweenGoTo(int index, float duration, float delay, std::function<void()> callback) {
    YieldTask::CoroutineManager::CreateCoroutine(YieldGoTo(Alive(), index, duration, delay, std::move(callback)),
                                                 true);
  }

 private:
  // Reaches the list from a task only while the list lives.
  struct Liveness {
    std::weak_ptr<int> token;
    UIMultiplexList* list = nullptr;
    UIMultiplexList* Get() const { return token.expired() ? nullptr : list; }
  };
  Liveness Alive() { return {lifeToken, this}; }

  Item* MakeItem() {
    const std::string path = std::string(GameConfig::UIItemPath) + _itemPrefabName;
    const auto source = engine::Resources::Load<engine::Template>(path);
    engine::GameObject* object = source ? engine::Instantiate(source, _content.Get()) : nullptr;
    Item* item = object ? object->GetComponent<Item>() : nullptr;
    if (!item) {
      engine::Log::Error("UIMultiplexList: no item template with a " + _itemPrefabName + " at \"" + path + "\"");
      if (object) engine::Destroy(object);
      return nullptr;
    }
    GameTool::InitTrans(object->transform);
    ListItem.push_back(item);
    tokens.emplace_back();
    return item;
  }

  void Subscribe(size_t i, Item* item) {
    const engine::Ref<Item> ref(item);
    tokens[i] = ActionOnSelectChange.Add([ref](int index) {
      if (ref) ref->OnSelectChange(index);
    });
  }

  void Hide(size_t i) {
    if (Item* item = ListItem[i].Get()) item->gameObject->SetActive(false);
    if (tokens[i]) ActionOnSelectChange.Remove(*std::exchange(tokens[i], std::nullopt));
  }

  // Where the content goes to bring item `index` into view; (0,0) without a scroll view.
  glm::vec2 GetContentPos(int index) {
    if (!_scrollRect || index < 0 || static_cast<size_t>(index) >= ListItem.size()) return glm::vec2(0.0f);
    engine::ScrollRect* scroll = _scrollRect.Get();
    engine::RectTransform* viewport = scroll->viewport ? scroll->viewport.Get()
                                                       : dynamic_cast<engine::RectTransform*>(scroll->transform);
    if (!viewport) return glm::vec2(0.0f);
    const glm::vec2 visible = viewport->GetRect().Size();
    const bool last = static_cast<size_t>(index) + 1 == ListData.size();
    if (scroll->vertical) {
      if (!_verticalLayoutGroup) _verticalLayoutGroup = _content->gameObject->GetComponent<engine::VerticalLayoutGroup>();
      const float s = Extent(index, 1, _verticalLayoutGroup ? _verticalLayoutGroup->spacing : 0.0f);
      if (last) return glm::vec2(0.0f, s - visible.y);
      // Centre the item in the viewport, but never scroll past either end of the content.
      const float itemHeight = ItemSize(index, 1);
      const float maxScroll = std::max(0.0f, _content->GetRect().Size().y - visible.y);
      return glm::vec2(0.0f, std::clamp(s - itemHeight / 2.0f - visible.y / 2.0f, 0.0f, maxScroll));
    }
    if (scroll->horizontal) {
      if (!_horizontalLayoutGroup) {
        _horizontalLayoutGroup = _content->gameObject->GetComponent<engine::HorizontalLayoutGroup>();
      }
      const float s = Extent(index, 0, _horizontalLayoutGroup ? _horizontalLayoutGroup->spacing : 0.0f);
      if (last) return glm::vec2(visible.x - s, 0.0f);
      return glm::vec2(visible.x / 2.0f - s + ItemSize(index, 0) / 2.0f, 0.0f);
    }
    return glm::vec2(0.0f);
  }
  float ItemSize(int index, int axis) const {
    Item* item = GetItem(index);
    auto* rect = item ? dynamic_cast<engine::RectTransform*>(item->transform) : nullptr;
    return rect ? rect->GetRect().Size()[axis] : 0.0f;
  }
  // Item sizes along the axis and the layout spacing between them, items 0 to `index`.
  float Extent(int index, int axis, float spacing) const {
    float sum = spacing * static_cast<float>(index);
    for (int i = 0; i <= index; ++i) sum += ItemSize(i, axis);
    return sum;
  }

  static engine::Sequence YieldGoTo(Liveness life, int index) {
    co_await GameConfig::WaitForEndOfFrame;
    UIMultiplexList* list = life.Get();
    if (list && list->_content) list->_content->SetAnchoredPosition(list->GetContentPos(index));
  }
  static engine::Sequence YieldGoTo(Liveness life, int index, float duration, float delay,
                                    std::function<void()> callback) {
    co_await GameConfig::WaitForEndOfFrame;
    UIMultiplexList* list = life.Get();
    if (!list || !list->_content) co_return;
    engine::Tweens::LocalMove(list->_content.Get(), glm::vec3(list->GetContentPos(index), 0.0f), duration)
        .SetDelay(delay)
        .OnComplete([callback] {
          if (callback) callback();
        });
  }

  bool _isRefreshing = false;
  engine::Ref<engine::VerticalLayoutGroup> _verticalLayoutGroup;
  engine::Ref<engine::HorizontalLayoutGroup> _horizontalLayoutGroup;
  std::vector<std::optional<Action<int>::Token>> tokens;  // per item, while it is subscribed
  std::shared_ptr<int> lifeToken = std::make_shared<int>(0);
};
