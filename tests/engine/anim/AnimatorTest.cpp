/*
 * Drives an animator through a small controller written as JSON and checks the states it enters,
 * the values its clips write and the order of its enter and exit callbacks. The controller's
 * behaviours pass each callback to a listener on the same object, which appends a line to the
 * fixture's journal. Tests step the application by chosen times and then take the journal, so each
 * expectation covers the events since the last one taken. The closing test feeds the parser alone
 * with faulty texts and one good one.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Reports enters and exits of the states it is attached to, to whoever subscribed.
class EventBehaviour : public StateMachineBehaviour {
 public:
  // Subscribers are called in the order they were added. None may subscribe to the same list from
  // inside its own call, since growing the vector would invalidate the loop that walks it.
  std::vector<std::function<void(const AnimatorStateInfo&)>> onEnter, onExit;
  void OnStateEnter(Animator&, const AnimatorStateInfo& info) override {
    for (auto& f : onEnter) f(info);
  }
  void OnStateExit(Animator&, const AnimatorStateInfo& info) override {
    for (auto& f : onExit) f(info);
  }
};

// Subscribes to the animator's behaviours every time its object becomes active and never
// unsubscribes, the way a view's animation driver does.
class Listener : public Component {
 public:
  // The journal belongs to the fixture and is held by reference. It outlives the listener because
  // TearDown destroys the application before the fixture's members go.
  explicit Listener(std::vector<std::string>& journal) : journal(journal) {}
  // Each activation adds another pair of callbacks. Events are therefore recorded once only if the
  // behaviours found here carry no callbacks from an earlier activation, which the deactivation
  // test relies on.
  void OnEnable() override {
    for (EventBehaviour* b : GetComponent<Animator>()->GetBehaviours<EventBehaviour>()) {
      b->onEnter.push_back([this](const AnimatorStateInfo& i) { Record("enter " + i.name); });
      b->onExit.push_back([this](const AnimatorStateInfo& i) { Record("exit " + i.name); });
    }
  }
  // The line is stored before the hook runs, so it is kept even when the hook deactivates the
  // view.
  void Record(std::string line) {
    journal.push_back(line);
    if (onRecord) onRecord(line);
  }
  std::vector<std::string>& journal;
  std::function<void(const std::string&)> onRecord;
};

// An empty factory marks an unknown name, which the parser reports as an unknown state behaviour.
// A known one yields a new instance on each call.
BehaviourFactory Lookup(std::string_view name) {
  if (name != "EventBehaviour") return {};
  return [] { return std::make_unique<EventBehaviour>(); };
}

// Idle, and a half-second "Open" that scales the object and fades a child in; any state goes to
// "Open" on its trigger and to "Close" on its own; both go back to Idle when their clip ends.
const char* kViewController = R"({
  "defaultState": "Idle",
  "clips": {"open": {"length": 0.5, "tracks": [
      {"property": "scale.x", "keys": [[0, 0], [0.5, 1]]},
      {"path": "Panel", "property": "alpha", "keys": [[0, 0], [0.5, 1]]},
      {"path": "Panel", "property": "rotation.z", "interpolation": "constant", "keys": [[0, 0], [0.25, 90]]}]}},
  "states": [
    {"name": "Idle", "behaviours": ["EventBehaviour"],
     "transitions": [{"to": "Close", "trigger": "Close"}]},
    {"name": "Open", "clip": "open", "behaviours": ["EventBehaviour"],
     "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Close", "behaviours": ["EventBehaviour"], "clip": {"length": 0.2},
     "transitions": [{"to": "Idle", "exitTime": 1}]}
  ],
  "anyStateTransitions": [{"to": "Open", "trigger": "Open"}]
})";

class AnimatorTest : public EngineTest {
 protected:
  // The child must be called "Panel", because the clip's tracks find it by that path. The
  // controller is set before the view is activated, since the listener asks the animator for its
  // behaviours as soon as it is enabled.
  void SetUp() override {
    EngineTest::SetUp();
    view = GameObject::Create("view");
    view->SetActive(false);  // filled in first, like an instantiated template
    panel = GameObject::Create("Panel", view->transform);
    panelGroup = panel->AddComponent<CanvasGroup>();
    animator = view->AddComponent<Animator>();
    animator->controller = ParseAnimatorControllerText(kViewController, Lookup, "view");
    ASSERT_NE(animator->controller, nullptr);
    listener = view->AddComponent<Listener>(journal);
    view->SetActive(true);
  }
  // Hands over the lines and leaves the journal empty for the next expectation.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }

  GameObject* view = nullptr;
  GameObject* panel = nullptr;
  CanvasGroup* panelGroup = nullptr;
  Animator* animator = nullptr;
  Listener* listener = nullptr;
  std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

TEST_F(AnimatorTest, TriggerStartsAStateWhoseClipAnimatesTheObjectAndItsChildren) {
  EXPECT_EQ(animator->GetCurrentStateName(), "");  // starts on its first frame
  Step(0.1f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(Take(), (Lines{"enter Idle"}));

  animator->SetTrigger("Open");
  EXPECT_TRUE(animator->IsTriggerSet("Open"));
  Step(0.1f);
  EXPECT_TRUE(animator->IsInState("Open"));
  EXPECT_FALSE(animator->IsTriggerSet("Open"));  // consumed
  EXPECT_EQ(Take(), (Lines{"exit Idle", "enter Open"}));
  // The frame that takes the trigger enters "Open" at time 0, so the clip shows its first key.
  EXPECT_EQ(view->transform->LocalScale().x, 0.0f);

  // 0.3 s of a 0.5 s clip is 0.6, which both linear tracks show directly. The constant track has
  // passed its key at 0.25 s and holds 90 instead of blending towards it.
  Step(0.3f);
  EXPECT_NEAR(animator->GetNormalizedTime(), 0.6f, 1e-5f);
  EXPECT_NEAR(view->transform->LocalScale().x, 0.6f, 1e-5f);
  EXPECT_NEAR(panelGroup->alpha, 0.6f, 1e-5f);
  EXPECT_NEAR(panel->transform->LocalEulerAngles().z, 90.0f, 1e-3f);

  // A trigger the controller does not use is warned about and not kept waiting.
  LogCapture log;
  animator->SetTrigger("Explode");
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Explode'"), 1);
  EXPECT_FALSE(animator->IsTriggerSet("Explode"));
}

TEST_F(AnimatorTest, ExitTimeLeavesAStateAndAWaitingTriggerFiresOnceItCan) {
  Step(0.1f);
  animator->SetTrigger("Open");
  Step(0.1f);
  animator->SetTrigger("Close");  // "Open" has no way to "Close": the trigger waits
  // "Open" was entered at 0 by the frame before, so it now stands at 0.3 s of 0.5 s. The next 0.25
  // s carries it past its end.
  Step(0.3f);
  EXPECT_TRUE(animator->IsInState("Open"));
  EXPECT_TRUE(animator->IsTriggerSet("Close"));
  Take();

  Step(0.25f);  // "Open" ends 0.05 s into this frame; Idle passes the waiting trigger on at once
  EXPECT_TRUE(animator->IsInState("Close"));
  EXPECT_EQ(Take(), (Lines{"exit Open", "enter Idle", "exit Idle", "enter Close"}));
  EXPECT_EQ(view->transform->LocalScale().x, 1.0f);  // "Open" showed its last frame before it left

  Time::SetTimeScale(0.0f);  // paused game: the state does not advance
  Step(1.0f);
  EXPECT_TRUE(animator->IsInState("Close"));
  // Step moves real time as well, so the same state runs on despite the zero time scale. 0.25 s
  // outlasts the 0.2 s "Close" clip wherever it stood.
  animator->updateMode = Animator::UpdateMode::UnscaledTime;
  Step(0.25f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  // The scale is set through a static call, not on the fixture's objects, so the test puts it back
  // itself.
  Time::SetTimeScale(1.0f);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAtTheGivenTime) {
  Step(0.1f);
  Take();
  // The start time is a fraction of the clip: 0.5 of 0.5 s is 0.25 s, where the scale is 0.5. No
  // frame is stepped before the checks, so both the callbacks and the pose must come from Play
  // itself. A further 0.3 s reaches 0.55 s and leads back to Idle.
  animator->Play("Open", 0.5f);
  EXPECT_TRUE(animator->IsInState("Open"));
  EXPECT_EQ(Take(), (Lines{"exit Idle", "enter Open"}));
  EXPECT_NEAR(view->transform->LocalScale().x, 0.5f, 1e-5f);
  Step(0.3f);
  EXPECT_TRUE(animator->IsInState("Idle"));

  LogCapture log;
  animator->Play("Nowhere");
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Nowhere'"), 1);
}

TEST_F(AnimatorTest, EveryEnterAndExitReachesASubscriberOnceAcrossDeactivation) {
  // The first step enters Idle and the ten that follow last 1 s, well beyond the 0.5 s clip, so a
  // run ends in Idle. A run after reactivation must begin with "enter Idle" again; a missing first
  // line would mean the state was not reset, and doubled lines that old subscriptions survived.
  const Lines openCycle{"enter Idle", "exit Idle", "enter Open", "exit Open", "enter Idle"};
  auto runOpen = [this] {
    Step(0.1f);
    animator->SetTrigger("Open");
    StepFrames(10, 0.1f);
  };
  runOpen();
  EXPECT_EQ(Take(), openCycle);

  for (int cycle = 0; cycle < 3; ++cycle) {
    view->SetActive(false);
    EXPECT_EQ(animator->GetCurrentStateName(), "");  // reset to start over from the default state
    view->SetActive(true);
    runOpen();
    EXPECT_EQ(Take(), openCycle) << "cycle " << cycle;
  }

  // Deactivated mid-state, and again from inside an exit callback (a view finishing its close):
  // no exit is told for the interrupted state, nothing is told twice afterwards.
  Step(0.1f);
  animator->SetTrigger("Open");
  Step(0.1f);
  view->SetActive(false);
  view->SetActive(true);
  // Deactivates the view while the animator is still in the middle of leaving "Close". The move to
  // Idle must then be dropped, so "exit Close" is the last line although more frames follow.
  listener->onRecord = [this](const std::string& line) {
    if (line == "exit Close") view->SetActive(false);
  };
  Step(0.1f);
  animator->SetTrigger("Close");
  StepFrames(5, 0.1f);
  // Shows that the hook really ran; without it the view would still be active.
  EXPECT_FALSE(view->ActiveSelf());
  EXPECT_EQ(Take(), (Lines{"exit Idle", "enter Open", "enter Idle", "exit Idle", "enter Close", "exit Close"}));
  listener->onRecord = nullptr;
  view->SetActive(true);
  Step(0.1f);
  EXPECT_EQ(Take(), (Lines{"enter Idle"}));
}

// Needs no application: the parser works on text and a behaviour lookup alone.
TEST(AnimatorControllerJsonTest, FaultyControllersAreRefusedWithTheirProblemNamed) {
  struct Case {
    const char* json;
    const char* problem;
  };
  // Each text holds a single fault, so exactly one error is expected. The large numbers take
  // different paths: 1e400 overflows a double and fails as JSON, while 1e300 is a valid double far
  // above a float's range of about 3.4e38 and is refused by the field that reads it.
  const Case cases[] = {
      {"[1, 2]", "not an object"},
      {"{\"states\": []}", "no states"},
      {"{\"states\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}", "defined twice"},
      {"{\"states\": [{\"name\": \"A\", \"transitions\": [{\"to\": \"B\", \"exitTime\": 1}]}]}", "unknown state 'B'"},
      {"{\"states\": [{\"name\": \"A\", \"transitions\": [{\"to\": \"A\"}]}]}", "needs a trigger or an exit time"},
      {"{\"defaultState\": \"Z\", \"states\": [{\"name\": \"A\"}]}", "default state 'Z'"},
      {"{\"states\": [{\"name\": \"A\", \"behaviours\": [\"Nope\"]}]}", "unknown state behaviour 'Nope'"},
      {"{\"states\": [{\"name\": \"A\", \"clip\": \"missing\"}]}", "unknown clip 'missing'"},
      {"{\"states\": [{\"name\": \"A\", \"clip\": {\"tracks\": [{\"property\": \"colour\", \"keys\": [[0, 1]]}]}}]}",
       "unknown property 'colour'"},
      {"{\"states\": [{\"name\": \"A\", \"clip\": {\"tracks\": [{\"property\": \"alpha\", \"keys\": [[1, 1], [0, 0]]}]}}]}",
       "not in time order"},
      {"{\"states\": [{\"name\": \"A\", \"clip\": {\"tracks\": [{\"property\": \"alpha\", \"keys\": [[1]]}]}}]}",
       "[time, value]"},
      {"{\"states\": [{\"name\": \"A\", \"speed\": \"fast\"}]}", "'speed' has the wrong type"},
      {"{\"states\": [{\"name\": \"A\"}", "not valid JSON"},
      {"{\"states\": [{\"name\": \"A\", \"speed\": 1e400}]}", "not valid JSON"},
      {"{\"states\": [{\"name\": \"A\", \"speed\": 1e300}]}", "'speed' is out of range"},
      {"{\"states\": [{\"name\": \"A\", \"clip\": {\"tracks\": [{\"property\": \"alpha\", \"keys\": [[0, 1e300]]}]}}]}",
       "[time, value]"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(ParseAnimatorControllerText(c.json, Lookup, "Prefab/UI/View/UITest"), nullptr) << c.json;
    ASSERT_EQ(log.Lines().size(), 1u) << c.json;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    // The name given to the parser must appear in the message, so that a faulty controller can be
    // traced to its template.
    EXPECT_NE(log.Lines()[0].text.find("Prefab/UI/View/UITest"), std::string::npos);
    EXPECT_NE(log.Lines()[0].text.find(c.problem), std::string::npos) << log.Lines()[0].text;
  }

  // The text nests far deeper than any controller; refused before anything walks it.
  {
    LogCapture log;
    // The brackets balance, so the depth is the reason for refusal and not broken JSON.
    const std::string deep = "{\"states\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(ParseAnimatorControllerText(deep, Lookup, "Prefab/UI/View/UITest"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "deeper than 512 levels"), 1);
  }

  // The counterpart to the refusals: the controller the other tests use parses without a line
  // logged. States and tracks keep their written order, so states[1] is "Open" and its tracks[2]
  // the constant rotation.
  LogCapture log;
  const auto controller = ParseAnimatorControllerText(kViewController, Lookup);
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(controller->states.size(), 3u);
  EXPECT_EQ(controller->states[1].clip->length, 0.5f);
  EXPECT_EQ(controller->states[1].clip->tracks[2].curve.interpolation, AnimationCurve::Interpolation::Constant);
  EXPECT_TRUE(controller->HasTrigger("Close"));
}

}  // namespace
}  // namespace engine
