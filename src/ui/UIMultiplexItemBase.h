// An item of a recycling list bound to one entry of type Data; concrete items draw the entry
// (and whether they are selected) in OnRefresh and call OnSelect(Index()) when pressed.
#pragma once

#include <utility>

#include "ui/UIItemBase.h"
#include "ui/UIMultiplexListBase.h"

template <class Data>
class UIMultiplexItemBase : public UIItemBase {
 public:
  // The index bound last; -1 before the first binding.
  int Index() const { return index; }
  const Data& ItemData() const { return _data; }
  bool IsSelect() const { return isSelect; }

  virtual void OnBindingData(Data data, UIMultiplexListBase* listBase, int boundIndex) {
    _listBase = listBase;
    _data = std::move(data);
    index = boundIndex;
    OnRefresh();
  }
  virtual void OnRefresh() {}
  virtual void OnSelectChange(int selectedIndex) {
    isSelect = selectedIndex == index;
    OnRefresh();
  }

  void DoRefresh() { OnRefresh(); }

  // The list going away leaves its items without one.
  void DetachList(const UIMultiplexListBase* listBase) {
    if (_listBase == listBase) _listBase = nullptr;
  }

 protected:
  UIMultiplexItemBase() = default;

  void OnSelect(int selectedIndex) {
    if (_listBase) _listBase->OnSelect(selectedIndex);
  }

  UIMultiplexListBase* _listBase = nullptr;
  Data _data{};

 private:
  int index = -1;
  bool isSelect = false;
};
