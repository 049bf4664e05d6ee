/*
 * Drives the desktop activity through its calls by method name and checks what comes out of it:
 * advert answers, sent as messages to a named game object, and analytics events, written as JSON
 * lines to a file in the directory it is given. Receiver collects the messages while the tests
 * step frames to let the advert's time pass. The log is read back from disk and parsed, so the
 * tests see the file and not the activity's state.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "platform/DesktopActivity.h"

namespace platform {
namespace {

class Receiver : public engine::Component {
 public:
  bool OnMessage(std::string_view method, std::string_view argument) override {
    // Only the method name that ShowAd passes is accepted; the argument is copied into a string
    // because the view need not outlive the call.
    if (method != "OnAdCallback") return false;
    received.emplace_back(argument);
    return true;
  }
  std::vector<std::string> received;
};

class DesktopActivityTest : public engine::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The test's name is part of the path, so tests do not append to each other's log.
    dir = std::filesystem::temp_directory_path() /
          ("crater-activity-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An interrupted run can leave its directory behind, and since the log is appended to, old
    // lines would upset the counts.
    std::filesystem::remove_all(dir);
    // The object's name must match the target given in ShowAd, or the answer does not reach the
    // receiver.
    receiver = engine::GameObject::Create("TavoSdkUtil")->AddComponent<Receiver>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  void ShowAd(DesktopActivity& activity, const std::string& name) {
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(activity.Call("unityShowAd", {name, "TavoSdkUtil", "OnAdCallback"}));
  }

  std::filesystem::path dir;
  Receiver* receiver = nullptr;
};

TEST_F(DesktopActivityTest, AdvertResultArrivesAfterItsRealTimeAsAMessage) {
  struct Case {
    AdOutcome outcome;
    std::vector<std::string> expected;
  };
  // Never: no advert plays; when its time is up it ends as one that failed to load.
  for (const Case& c : {Case{AdOutcome::Grant, {"WeaponLevelUp_3|0"}}, Case{AdOutcome::Deny, {"WeaponLevelUp_3|1"}},
                        Case{AdOutcome::Never, {"WeaponLevelUp_3|2"}}}) {
    // One receiver serves all three cases, so the previous answer is dropped first. The digit
    // after the bar is the result: 0 for Grant, 1 for Deny, 2 for Never.
    receiver->received.clear();
    DesktopActivity activity(dir, c.outcome, 1.0);
    ShowAd(activity, "WeaponLevelUp_3");
    engine::Time::SetTimeScale(0.0f);  // a paused game still gets its advert answer
    // 30 frames end inside the 1.0 s advert and the 40 after them run past it, so the answer must
    // fall between the two checks.
    StepFrames(30);
    EXPECT_TRUE(receiver->received.empty());
    EXPECT_NE(engine::GameObject::Find("SimulatedAdCover"), nullptr);
    StepFrames(40);
    EXPECT_EQ(receiver->received, c.expected);
    // The cover is looked for a frame after the answer, so its removal may lag the message by that
    // much.
    StepFrames(1);
    EXPECT_EQ(engine::GameObject::Find("SimulatedAdCover"), nullptr);
    EXPECT_FALSE(activity.IsShowingAd());
    engine::Time::SetTimeScale(1.0f);
  }
}

TEST_F(DesktopActivityTest, TheCoverShowsWhileTheAdvertPlaysAndItsCloseButtonEndsItEarly) {
  DesktopActivity activity(dir, AdOutcome::Grant, 5.0);
  ShowAd(activity, "WeaponLevelUp_9");
  EXPECT_TRUE(activity.IsShowingAd());
  StepFrames(2);
  engine::GameObject* cover = engine::GameObject::Find("SimulatedAdCover");
  ASSERT_NE(cover, nullptr);
  auto* close = cover->transform->Find("Cover/btnClose");
  ASSERT_NE(close, nullptr);
  close->gameObject->GetComponent<engine::Button>()->onClick.Invoke();
  // Runs well past the advert's 5 s: a second answer at its natural end would show up here.
  // Closing early yields the single result 1, although the outcome is set to Grant.
  StepFrames(400);
  EXPECT_EQ(receiver->received, (std::vector<std::string>{"WeaponLevelUp_9|1"}));
  EXPECT_FALSE(activity.IsShowingAd());
  EXPECT_EQ(engine::GameObject::Find("SimulatedAdCover"), nullptr);
}

TEST_F(DesktopActivityTest, EventsAppendOneJsonLineEach) {
  {
    // The inner scope destroys this activity before another opens the same log.
    DesktopActivity activity(dir, AdOutcome::Grant);
    // Moves the clock to 0.5 s, the time expected in the first line.
    Step(0.5f);
    EXPECT_TRUE(activity.Call("unityLogEvent", {"Use_Weapon_Id_3", "1"}));
    EXPECT_EQ(activity.CallBool("unityIsEnabledAd", {"WeaponLevelUp_1"}), std::optional<bool>(true));
    auto map = activity.CallObject("unityLogEventMap", {});
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->Call("put", {"a", "引号\""}));
    EXPECT_TRUE(activity.CallWithObject("unityLogEvent", {"Map"}, map));
    // An unknown method is refused and logs nothing; neither does the advert query above, which
    // leaves three lines in all.
    EXPECT_FALSE(activity.Call("unityNoSuchMethod", {}));
  }
  DesktopActivity reopened(dir, AdOutcome::Grant);  // appends, never truncates
  EXPECT_TRUE(reopened.Call("unityLogEvent", {"Click_Main_Pause", ""}));

  // The reopened activity is still alive here, so its event has to be on disk as soon as the call
  // returns.
  std::ifstream in(dir / "analytics.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["key"], "Use_Weapon_Id_3");
  EXPECT_EQ(lines[0]["value"], "1");
  EXPECT_NEAR(lines[0]["time"].get<double>(), 0.5, 1e-9);
  // A map is logged as a JSON object under "value", where a plain event has a string; the
  // quotation mark checks the escaping.
  EXPECT_EQ(lines[1]["value"]["a"], "引号\"");
  EXPECT_EQ(lines[2]["key"], "Click_Main_Pause");
  EXPECT_EQ(lines[2]["value"], "");
}

// The map's entries come from the game; bytes that are not UTF-8 must not make the JSON library throw.
TEST_F(DesktopActivityTest, EventMapEntriesThatAreNotUtf8AreWrittenRepaired) {
  {
    DesktopActivity activity(dir, AdOutcome::Grant);
    auto map = activity.CallObject("unityLogEventMap", {});
    ASSERT_TRUE(map);
    // The byte ff never occurs in UTF-8, and c3 opens a two-byte sequence that 28, a plain "(",
    // cannot continue.
    EXPECT_TRUE(map->Call("put", {"name\xff", "broken \xc3\x28 text"}));
    EXPECT_TRUE(activity.CallWithObject("unityLogEvent", {"Map"}, map));
  }
  std::ifstream in(dir / "analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  const nlohmann::json event = nlohmann::json::parse(line);
  // Each bad byte becomes U+FFFD (ef bf bd), in the key as well as the value, and the "(" after c3
  // is kept.
  EXPECT_EQ(event["value"]["name\xef\xbf\xbd"], "broken \xef\xbf\xbd( text");
}

TEST(AdOutcome, ParsesTheCommandLineWords) {
  EXPECT_EQ(ParseAdOutcome("grant"), AdOutcome::Grant);
  EXPECT_EQ(ParseAdOutcome("deny"), AdOutcome::Deny);
  EXPECT_EQ(ParseAdOutcome("never"), AdOutcome::Never);
  // An unknown word gives no outcome at all, not a default one.
  EXPECT_EQ(ParseAdOutcome("maybe"), std::nullopt);
}

}  // namespace
}  // namespace platform
