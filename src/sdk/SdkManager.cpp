#include "sdk/SdkManager.h"

#include "engine/core/Log.h"
#include "sdk/TavoSdkBridge.h"
#include "sdk/TavoSdkUtil.h"

void SdkManager::Init() { TavoSdkUtil::GetInstance(); }

void SdkManager::LogEvent(std::string_view key) {
  engine::Log::Info(key);
  Init();
  TavoSdkBridge::getInstance().LogEvent(key, "");
}

void SdkManager::LogEvent(std::string_view key, std::string_view value) {
  // Events come with every strike; the line's storage is kept between them.
  static std::string line = [] {
    std::string storage;
    storage.reserve(256);  // room for the longest event, so a longer one later allocates nothing
    return storage;
  }();
  line.assign(key).append("        ").append(value);
  engine::Log::Info(line);
  Init();
  TavoSdkBridge::getInstance().LogEvent(key, value);
}

void SdkManager::ShowAD(std::string_view adName, std::function<void(bool)> callBack) {
  Init();
  TavoSdkBridge::getInstance().CreateAd(adName, std::move(callBack));
}

std::string SdkManager::GetAdTriggerName(AdTrigger adTrigger, int paramsValue) {
  switch (adTrigger) {
    case AdTrigger::WeaponLevelUp: return "WeaponLevelUp_" + std::to_string(paramsValue);
  }
  return {};
}
