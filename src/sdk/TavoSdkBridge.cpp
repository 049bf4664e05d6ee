/*
 * Passes advert requests and analytics events to the host activity and hands advert results back
 * to the callbacks waiting for them. The outgoing calls go through Guarded, which turns a missing
 * activity, a false result or an exception into a text that LogFailure writes out. CreateAd and
 * OnAdCallback meet in callbackMap, keyed by the advert position name.
 */
#include "sdk/TavoSdkBridge.h"

#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/Activity.h"

namespace {

constexpr std::string_view kShowAdError = "Unity-ShowAD:";
constexpr std::string_view kIsEnabledAdError = "Unity-IsEnabledAd:";
constexpr std::string_view kLogEventError = "Unity-LogEvent:";

// Runs one activity call as a whole; returns the failure's description, or empty on success.
template <class CallFn>
std::string Guarded(std::string_view method, CallFn call) {
  // Looked up anew for each call, so no pointer to an activity is kept between calls.
  engine::Activity* activity = engine::Activity::Current();
  if (!activity) return "no host activity to call " + std::string(method);
  try {
    return call(*activity) ? std::string() : "the activity call " + std::string(method) + " failed";
  } catch (const std::exception& e) {
    return "the activity call " + std::string(method) + " threw: " + e.what();
  } catch (...) {
    return "the activity call " + std::string(method) + " threw";
  }
}

void LogFailure(std::string_view prefix, const std::string& failure) {
  if (!failure.empty()) engine::Log::Error(std::string(prefix) + failure);
}

}  // namespace

void TavoSdkBridge::CreateAd(std::string_view adPostionName, AdCallback callback) {
  // Stored before the request goes out, so that a result arriving during the call already finds
  // its callback. If the request fails, the failure is logged and the callback is not run.
  callbackMap[std::string(adPostionName)] = std::move(callback);
  // The activity gets the object and the method to answer to; the method name has to match the one
  // TavoSdkUtil::OnMessage compares with.
  std::vector<std::string> args{std::string(adPostionName), std::string(CALLBACK_OBJ), "OnAdCallback"};
  LogFailure(kShowAdError, Guarded("unityShowAd", [&](engine::Activity& activity) {
               return activity.Call("unityShowAd", args);
             }));
}

void TavoSdkBridge::OnAdCallback(std::string_view positionAdResult) {
  std::size_t bar = positionAdResult.find('|');
  // "WeaponLevelUp_12|0|x" gives position "WeaponLevelUp_12" and code "0". Without a bar, find
  // returns npos, substr takes the whole text and the code keeps its default.
  std::string_view position = positionAdResult.substr(0, bar);
  std::string_view code = "0";
  if (bar != std::string_view::npos) {
    std::string_view rest = positionAdResult.substr(bar + 1);
    code = rest.substr(0, rest.find('|'));
  }
  auto it = callbackMap.find(std::string(position));
  // A result for an unknown position, or for one stored with an empty callback, is dropped.
  if (it == callbackMap.end() || !it->second) return;
  // A copy: the callback may ask for another advert and so replace itself in the map.
  AdCallback callback = it->second;
  callback(code == "0");
}

bool TavoSdkBridge::IsEnabledAd(std::string_view adPostionName) {
  bool enabled = false;
  std::vector<std::string> args{std::string(adPostionName)};
  LogFailure(kIsEnabledAdError, Guarded("unityIsEnabledAd", [&](engine::Activity& activity) {
               std::optional<bool> result = activity.CallBool("unityIsEnabledAd", args);
               // A call that yields no value counts as not enabled, and the empty optional also
               // makes Guarded report a failure.
               enabled = result.value_or(false);
               return result.has_value();
             }));
  return enabled;
}

void TavoSdkBridge::LogEvent(std::string_view key, std::string_view value) {
  // Resizing to the same two entries keeps the strings, so assign can reuse their storage.
  eventArgs.resize(2);
  eventArgs[0].assign(key);
  eventArgs[1].assign(value);
  LogFailure(kLogEventError, Guarded("unityLogEvent", [&](engine::Activity& activity) {
               return activity.Call("unityLogEvent", eventArgs);
             }));
}

void TavoSdkBridge::LogEvent(std::string_view key, const std::map<std::string, std::string>& dic) {
  LogFailure(kLogEventError, Guarded("unityLogEventMap", [&](engine::Activity& activity) {
               // The map object lives on the activity's side, so it is filled there entry by entry
               // and then passed along. One failed put gives up the whole event rather than
               // sending part of it.
               std::shared_ptr<engine::ActivityObject> map = activity.CallObject("unityLogEventMap", {});
               if (!map) return false;
               for (const auto& [entryKey, entryValue] : dic) {
                 if (!map->Call("put", {entryKey, entryValue})) return false;
               }
               return activity.CallWithObject("unityLogEvent", {std::string(key)}, map);
             }));
}
