// The content of one popup box request.
#pragma once

#include <functional>
#include <string>

#include "ui/PopupBoxType.h"

class PopupBoxData {
 public:
  explicit PopupBoxData(::PopupBoxType type) : PopupBoxType(type) {}

  ::PopupBoxType PopupBoxType;
  std::string title = "提示";
  std::string info;
  std::string btnYesText = "确定";
  std::string btnNoText = "取消";
  std::function<void()> btnYesEvent;  // run when the confirming button is pressed
  std::function<void()> btnNoEvent;   // run when the cancelling button is pressed
};
