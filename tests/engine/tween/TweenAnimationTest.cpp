// The editor tween component: restart with its delay, play backwards, listeners and remaking.
#include "engine/tween/TweenAnimation.h"

#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Drives a TweenAnimation through its DO commands and reads the outcome from its transform and its
// event counters. The fixture sets up a linear move from x = 0 to 10 in one second after a
// half-second delay, so x is ten times the time spent past the delay. With frames of 0.25 s the
// delay takes two frames and the move four, six for a full run. The autoplay and fade tests build
// components of their own.
class TweenAnimationTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* go = GameObject::Create("OpenTween");
    animation = go->AddComponent<TweenAnimation>();
    animation->type = TweenAnimationType::LocalMove;
    animation->to = {10, 0, 0};
    animation->duration = 1;
    animation->delay = 0.5f;
    animation->ease = Ease::Linear;
    // Otherwise the move would start with the first frame, before a test has given its command.
    animation->autoPlay = false;
    animation->onComplete.AddListener([this] { ++completions; });
    animation->onRewind.AddListener([this] { ++rewinds; });
  }
  float X() const { return animation->transform->LocalPosition().x; }

  TweenAnimation* animation = nullptr;
  int completions = 0;
  int rewinds = 0;
};

TEST_F(TweenAnimationTest, RestartPlaysFromTheStartAfterTheDelayEveryTime) {
  StepFrames(4, 0.25f);
  EXPECT_EQ(X(), 0) << "autoPlay off: nothing until a command";
  animation->DORestart();
  StepFrames(2, 0.25f);
  EXPECT_EQ(X(), 0) << "the delay comes first";
  Step(0.25f);
  // 0.75 s have passed, 0.5 s of them spent on the delay, which leaves a quarter of the move.
  EXPECT_FLOAT_EQ(X(), 2.5f);
  animation->DORestart();
  EXPECT_EQ(X(), 0) << "restart jumps back to the start at once";
  // 1.25 s is one frame short of the full 1.5 s, which shows that the restart brought the whole
  // delay back.
  StepFrames(5, 0.25f);
  EXPECT_EQ(completions, 0);
  Step(0.25f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(X(), 10);
  animation->DORestart();
  StepFrames(6, 0.25f);
  EXPECT_EQ(completions, 2) << "a completed animation restarts";
}

TEST_F(TweenAnimationTest, BackwardsRunsToTheStartWithoutDelayAndRewinds) {
  animation->DORestart();
  StepFrames(6, 0.25f);
  ASSERT_EQ(completions, 1);
  animation->DOPlayBackwards();
  Step(0.25f);
  // Going backwards starts at once from x = 10, so one frame takes off 2.5 with no delay.
  EXPECT_FLOAT_EQ(X(), 7.5f);
  StepFrames(3, 0.25f);
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(rewinds, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(animation->IsPlaying());

  animation->DOPlayForward();
  StepFrames(2, 0.25f);
  EXPECT_FLOAT_EQ(X(), 5) << "forward again from the start, the delay already spent";
  animation->DOPause();
  StepFrames(4, 0.25f);
  EXPECT_FLOAT_EQ(X(), 5);
  animation->DOPlay();
  // The pause kept the position at the half, so two frames cover the remaining 0.5 s and complete
  // the move a second time.
  StepFrames(2, 0.25f);
  EXPECT_EQ(completions, 2);
}

TEST_F(TweenAnimationTest, ListenersRemovedAtRunTimeAreNotCalledButPersistentOnesStay) {
  int removed = 0;
  int persistent = 0;
  int selfRemoving = 0;
  const auto id = animation->onComplete.AddListener([&] { ++removed; });
  animation->onComplete.AddPersistentListener([&] { ++persistent; });
  // The view's open listener: it clears the run-time listeners from inside the raise.
  animation->onComplete.AddListener([&] {
    ++selfRemoving;
    // Removes the running listener itself as well as the fixture's counter. The counter was added
    // earlier and has already been called in this raise, so completions still reaches 1.
    animation->onComplete.RemoveAllListeners();
  });
  animation->onComplete.RemoveListener(id);
  animation->DORestart();
  StepFrames(6, 0.25f);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(selfRemoving, 1);
  EXPECT_EQ(persistent, 1);
  animation->DORestart();
  StepFrames(6, 0.25f);
  EXPECT_EQ(completions, 1) << "removed with all run-time listeners";
  EXPECT_EQ(selfRemoving, 1);
  EXPECT_EQ(persistent, 2);
}

TEST_F(TweenAnimationTest, AutoPlayStartsWithTheComponentFromTheGivenStart) {
  GameObject* go = GameObject::Create("auto");
  // The fields are set after the component is added; autoplay reads them no earlier than the first
  // frame, so these values still count.
  auto* a = go->AddComponent<TweenAnimation>();
  a->type = TweenAnimationType::Scale;
  a->useFrom = true;
  a->from = {0, 0, 0};
  a->to = {2, 2, 2};
  a->duration = 0.5f;
  int done = 0;
  a->onComplete.AddListener([&] { ++done; });
  Step(0.25f);
  EXPECT_EQ(go->transform->LocalScale(), glm::vec3(0)) << "starts at `from`, moves from the next frame";
  Step(0.25f);
  // 0.25 s of 0.5 s is t = 0.5, where OutQuad gives 0.75, and 0.75 * 2 = 1.5.
  EXPECT_EQ(go->transform->LocalScale(), glm::vec3(1.5f)) << "halfway through the default ease OutQuad";
  Step(0.25f);
  EXPECT_EQ(go->transform->LocalScale(), glm::vec3(2));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenAnimationTest, KilledTweenIsMadeAgainBetweenTheSameValues) {
  animation->transform->SetLocalPosition({1, 0, 0});
  animation->DORestart();
  StepFrames(4, 0.25f);
  // Two frames of delay and two of movement make half of the way from 1 to 10: 1 + 4.5.
  EXPECT_FLOAT_EQ(X(), 5.5f);
  EXPECT_EQ(Tweens::Kill(animation->transform), 1) << "a weapon's release kills every tween on its transform";
  EXPECT_FALSE(animation->GetTween().IsActive());
  animation->DORestart();
  // The new tween starts at the remembered 1, not at 5.5 where the kill left the object.
  EXPECT_EQ(X(), 1);
  StepFrames(6, 0.25f);
  EXPECT_EQ(completions, 1);
  animation->DOKill();
  animation->DORestart();
  EXPECT_EQ(X(), 1);
}

TEST_F(TweenAnimationTest, FadeGoesThroughTheValueAccessorAndWarnsWithoutOne) {
  LogCapture log;
  GameObject* go = GameObject::Create("fader");
  auto* fade = go->AddComponent<TweenAnimation>();
  fade->type = TweenAnimationType::Fade;
  fade->autoPlay = false;
  // A fade uses only the x component as its target value.
  fade->to = {0.0f, 0, 0};
  fade->duration = 1;
  fade->ease = Ease::Linear;
  fade->DORestart();
  EXPECT_EQ(log.Count(LogLevel::Warning, "nothing to animate"), 1);
  float alpha = 1;
  fade->SetFloatAccessor([&] { return alpha; }, [&](float a) { alpha = a; });
  fade->DORestart();
  Step(0.25f);
  EXPECT_FLOAT_EQ(alpha, 0.75f);
  // Takes effect at the end of the next frame, so one more step of 0.25 still lowers alpha from
  // 0.75 to 0.5 before the fade stops.
  Destroy(fade);
  StepFrames(8, 0.25f);
  EXPECT_FLOAT_EQ(alpha, 0.5f) << "the fade dies with its component";
}

}  // namespace
}  // namespace engine
