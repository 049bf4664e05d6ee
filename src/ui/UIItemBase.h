// Base of the items of a recycling list.
#pragma once

#include "ui/UIBase.h"

class UIItemBase : public UIBase {
 public:
  void InitView() override { UIBase::InitView(); }

 protected:
  UIItemBase() = default;
};
