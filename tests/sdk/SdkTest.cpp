/*
 * Tests the SDK bridge from both sides: the calls it makes on the host activity, and what it does
 * with advert results handed to OnAdCallback. A FakeActivity created in a test becomes the current
 * host for as long as it lives. ShowAD stores a callback under its position name, and a later
 * message starting with that name finds it again. The bridge is a singleton, so it is reset before
 * and after each fixture test to keep stored callbacks from carrying over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/FakeActivity.h"
#include "sdk/PointName.h"
#include "sdk/SdkManager.h"
#include "sdk/TavoSdkBridge.h"

namespace {

using crater_test::ActivityCall;
using crater_test::FakeActivity;

class Sdk : public testing::Test {
 protected:
  void SetUp() override { TavoSdkBridge::ResetInstance(); }
  void TearDown() override { TavoSdkBridge::ResetInstance(); }
};

TEST_F(Sdk, EventsReachTheActivityAndTheLog) {
  FakeActivity activity;
  engine::LogCapture log;
  SdkManager::LogEvent(PointName::Click_Main_Pause);
  SdkManager::LogEvent("Use_Weapon_Id_3", "1");
  // An event without a value still sends two arguments, the second one empty.
  EXPECT_EQ(activity.calls, (std::vector<ActivityCall>{{"unityLogEvent", {"Click_Main_Pause", ""}},
                                                       {"unityLogEvent", {"Use_Weapon_Id_3", "1"}}}));
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Info);
  EXPECT_EQ(log.Lines()[0].text, "Click_Main_Pause");
  // Key and value share a line with spaces between them; without a value the line is the key
  // alone.
  EXPECT_EQ(log.Lines()[1].text, "Use_Weapon_Id_3        1");
}

TEST_F(Sdk, MapEventFillsTheActivitysMapObject) {
  FakeActivity activity;
  TavoSdkBridge::getInstance().LogEvent("Stay", {{"a", "1"}, {"b", "2"}});
  // The map object is requested first, filled through put, and then passed along with the key. The
  // true flag confirms that it is the same object.
  EXPECT_EQ(activity.calls,
            (std::vector<ActivityCall>{{"unityLogEventMap", {}}, {"unityLogEvent", {"Stay"}, true}}));
  EXPECT_EQ(activity.object->calls, (std::vector<ActivityCall>{{"put", {"a", "1"}}, {"put", {"b", "2"}}}));
}

TEST_F(Sdk, AdvertRequestAndResults) {
  FakeActivity activity;
  std::vector<bool> results;
  SdkManager::ShowAD(SdkManager::GetAdTriggerName(AdTrigger::WeaponLevelUp, 12),
                     [&](bool granted) { results.push_back(granted); });
  EXPECT_EQ(
      activity.calls,
      (std::vector<ActivityCall>{{"unityShowAd", {"WeaponLevelUp_12", "TavoSdkUtil", "OnAdCallback"}}}));
  TavoSdkBridge& bridge = TavoSdkBridge::getInstance();
  // Nine messages give six results. No bar or a field of exactly 0 grants; 1, an empty field and
  // 00 refuse; text after a second bar is ignored. The last three name no position with a stored
  // callback, so nothing runs.
  for (const char* message :
       {"WeaponLevelUp_12", "WeaponLevelUp_12|0", "WeaponLevelUp_12|1", "WeaponLevelUp_12|",
        "WeaponLevelUp_12|00", "WeaponLevelUp_12|0|extra", "WeaponLevelUp_7|0", "", "|0"}) {
    bridge.OnAdCallback(message);
  }
  EXPECT_EQ(results, (std::vector<bool>{true, true, false, false, false, true}));
}

TEST_F(Sdk, SecondRequestForAPositionTakesOverItsCallback) {
  FakeActivity activity;
  int first = 0, second = 0;
  SdkManager::ShowAD("WeaponLevelUp_3", [&](bool) { ++first; });
  SdkManager::ShowAD("WeaponLevelUp_3", [&](bool) { ++second; });
  // One callback is held per position, so the second request replaces the first, which is never
  // called.
  TavoSdkBridge::getInstance().OnAdCallback("WeaponLevelUp_3|0");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(Sdk, CallbackMayAskForTheNextAdvertOfItsPosition) {
  FakeActivity activity;
  std::vector<int> order;
  SdkManager::ShowAD("P", [&](bool) {
    // The inner request replaces the callback that is still running. Pushing 3 afterwards uses its
    // captured reference, so the bridge must keep the running callback alive until it returns. The
    // inner one waits for the second message, hence 1, 3, 2.
    order.push_back(1);
    SdkManager::ShowAD("P", [&](bool) { order.push_back(2); });
    order.push_back(3);
  });
  TavoSdkBridge::getInstance().OnAdCallback("P");
  TavoSdkBridge::getInstance().OnAdCallback("P");
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2}));
}

TEST_F(Sdk, IsEnabledAdAsksTheActivity) {
  FakeActivity activity;
  activity.boolResult = true;
  EXPECT_TRUE(TavoSdkBridge::getInstance().IsEnabledAd("WeaponLevelUp_1"));
  activity.boolResult = false;
  EXPECT_FALSE(TavoSdkBridge::getInstance().IsEnabledAd("WeaponLevelUp_1"));
  EXPECT_EQ(activity.calls.back(), (ActivityCall{"unityIsEnabledAd", {"WeaponLevelUp_1"}}));
}

TEST_F(Sdk, FailedCallsLogTheirPrefixAndTheGameGoesOn) {
  enum class Side { None, Failing, Throwing };
  for (Side side : {Side::None, Side::Failing, Side::Throwing}) {
    std::optional<FakeActivity> activity;
    if (side != Side::None) {
      // Built in place, because the constructor registers the object's own address.
      activity.emplace();
      activity->succeed = false;
      activity->throws = side == Side::Throwing;
    }
    // A new bridge each round, so a callback stored in the previous round cannot answer here.
    TavoSdkBridge::ResetInstance();
    engine::LogCapture log;
    int granted = 0;
    SdkManager::LogEvent("K", "V");
    SdkManager::LogEvent("K");
    TavoSdkBridge::getInstance().LogEvent("K", {{"a", "b"}});
    SdkManager::ShowAD("WeaponLevelUp_1", [&](bool ok) { granted += ok ? 1 : 0; });
    EXPECT_FALSE(TavoSdkBridge::getInstance().IsEnabledAd("WeaponLevelUp_1"));
    EXPECT_EQ(granted, 0);

    int errors = 0;
    for (const engine::LogLine& line : log.Lines()) {
      if (line.level != engine::LogLevel::Error) continue;
      ++errors;
      // The position just past the prefix's colon; the line must go on beyond it.
      std::size_t prefixEnd = line.text.find(':') + 1;
      EXPECT_LT(prefixEnd, line.text.size()) << "a description follows the prefix: " << line.text;
    }
    // One error per bridge call: three events, one advert request and one query. The map event
    // counts once, although it takes more than one host call when it succeeds.
    EXPECT_EQ(errors, 5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Unity-LogEvent:"), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Unity-ShowAD:"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Unity-IsEnabledAd:"), 1);

    // The callback stays stored: a result that arrives after all still reaches it.
    TavoSdkBridge::getInstance().OnAdCallback("WeaponLevelUp_1|0");
    // Still 0 after the failed request, so 1 means the late result ran the callback once.
    EXPECT_EQ(granted, 1);
  }
}

// The id is appended as it is, even when negative, and a trigger value outside the enum gives an
// empty name.
TEST(SdkManager, AdTriggerNames) {
  EXPECT_EQ(SdkManager::GetAdTriggerName(AdTrigger::WeaponLevelUp, 7), "WeaponLevelUp_7");
  EXPECT_EQ(SdkManager::GetAdTriggerName(AdTrigger::WeaponLevelUp, -2), "WeaponLevelUp_-2");
  EXPECT_EQ(SdkManager::GetAdTriggerName(static_cast<AdTrigger>(5), 7), "");
}

}  // namespace
