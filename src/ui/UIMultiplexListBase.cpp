/*
 * Stores the new index before raising the event, so a handler that reads SelectIndex already sees
 * it.
 */
#include "ui/UIMultiplexListBase.h"

void UIMultiplexListBase::OnSelect(int index) {
  if (index < 0 || index >= dataTotal || index == selectIndex) return;
  selectIndex = index;
  TriggerOnSelectChange(index);
}

void UIMultiplexListBase::TriggerOnSelectChange(int index) {
  if (!ActionOnSelectChange.Empty()) ActionOnSelectChange.Invoke(index);
}
