// Base of the sub-views a view keeps and tells when it opens and closes.
#pragma once

#include "ui/UIBase.h"

class UISubViewBase : public UIBase {
 public:
  virtual void DoParentViewOpen() = 0;
  virtual void DOParentViewClose() = 0;
};
