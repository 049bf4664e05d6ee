// The publisher SDK calls on the host activity and the advert results that come back, kept apart
// from the scene object that receives those results as messages. Every failed call is logged with
// its fixed prefix and the game goes on.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/SingleBase.h"

class TavoSdkBridge : public SingleBase<TavoSdkBridge> {
 public:
  using AdCallback = std::function<void(bool)>;

  // Name of the scene object the activity sends advert results to.
  static constexpr std::string_view CALLBACK_OBJ = "TavoSdkUtil";

  // Stores the callback under the position name (replacing an earlier one) and asks for the advert.
  void CreateAd(std::string_view adPostionName, AdCallback callback);
  // An advert result "<position>|<code>"; code "0" (or none) grants the reward.
  void OnAdCallback(std::string_view positionAdResult);
  bool IsEnabledAd(std::string_view adPostionName);
  void LogEvent(std::string_view key, std::string_view value);
  void LogEvent(std::string_view key, const std::map<std::string, std::string>& dic);

 private:
  friend SingleBase<TavoSdkBridge>;
  TavoSdkBridge() = default;

  std::unordered_map<std::string, AdCallback> callbackMap;
  std::vector<std::string> eventArgs;  // reused: events come with every strike
};
