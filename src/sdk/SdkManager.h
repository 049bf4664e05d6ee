// The game's one way to the publisher SDK: analytics events and rewarded adverts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sdk/AdTrigger.h"

class SdkManager {
 public:
  // Makes sure the bridge exists.
  static void Init();
  // Sends the event with the empty text as its value.
  static void LogEvent(std::string_view key);
  static void LogEvent(std::string_view key, std::string_view value);
  // Shows a rewarded advert; callBack(true) when the reward is granted.
  static void ShowAD(std::string_view adName, std::function<void(bool)> callBack);
  // The advert position name of an occasion ("WeaponLevelUp_12"); empty for an unknown occasion.
  static std::string GetAdTriggerName(AdTrigger adTrigger, int paramsValue);
};
