// The kinds of popup box: one button or two.
#pragma once

enum class PopupBoxType { Yes = 0, YesOrNo = 1 };
