// The untyped part of a recycling list: its selection, the event that reports it, and where its
// items live.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "util/Action.h"

class UIMultiplexListBase {
 public:
  virtual ~UIMultiplexListBase() = default;

  // Raised with the new index when the selection changes.
  Action<int> ActionOnSelectChange;

  // Entries of the last refresh.
  int DataTotal() const { return dataTotal; }
  // -1 until the first accepted selection; kept across refreshes.
  int SelectIndex() const { return selectIndex; }

  // Selects an index of the last refresh; the selected index or one out of range is ignored.
  virtual void OnSelect(int index);

 protected:
  void TriggerOnSelectChange(int index);

  std::string _itemPrefabName;
  engine::Ref<engine::ScrollRect> _scrollRect;
  engine::Ref<engine::RectTransform> _content;
  int dataTotal = 0;
  int selectIndex = -1;
};
