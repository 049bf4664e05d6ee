// Tweens by duration and by speed, delays, kill, time scale, dead targets and handle safety.
#include "engine/tween/Tweens.h"

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/AllocationCounter.h"
#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tasks/SequenceScheduler.h"
#include "engine/tasks/WaitForSeconds.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Checks tweens made through Tweens by stepping frames of known length and comparing positions,
// values and completion counts with results worked out by hand. The helper here compares vectors
// per axis: its default tolerance absorbs rounding along the way, while a tolerance of 0 demands
// the exact end value. The fixture gives a test a fresh object at the origin and a counting
// callback. Where a test must show that tweens are gone or still running, it asks TweenManager for
// the active count.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object = GameObject::Create("mover");
  }
  GameObject* object = nullptr;
  int completions = 0;
  // Makes a callback that adds to the fixture's counter, so one test can share the count among
  // several tweens.
  std::function<void()> Count() {
    return [this] { ++completions; };
  }
};

// One row of the timing table. The tween is made by a function because its target is created only
// when the row runs.
struct TimingCase {
  const char* name;
  std::function<TweenHandle(Transform*)> make;
  float dt;
  int probeFrames;
  glm::vec3 probe;    // position after probeFrames
  int completeFrame;  // frame in which OnComplete runs
  glm::vec3 end;
};

TEST_F(TweenTest, DurationSpeedAndDelayDecideWhereAndWhenATweenEnds) {
  // The expected frames follow from delay plus duration. At 5 units per second, 10 units take 2 s,
  // or four frames of 0.5 s. With a delay of 0.3 s, two frames of 0.25 s leave 0.2 s of movement,
  // hence x = 2; the end at 1.3 s falls between frames 5 and 6, so it completes in 6.
  const TimingCase cases[] = {
      {"by duration, default ease OutQuad", [](Transform* t) { return Tweens::Move(t, {10, 0, 0}, 1); }, 0.25f, 2,
       {7.5f, 0, 0}, 4, {10, 0, 0}},
      {"by speed: 10 units at 5 per second",
       [](Transform* t) { return Tweens::Move(t, {10, 0, 0}, 5).SetSpeedBased().SetEase(Ease::Linear); }, 0.5f, 2,
       {5, 0, 0}, 4, {10, 0, 0}},
      {"local move by speed under a moved parent",
       [](Transform* t) {
         // The tween works in local space while the probe reads the world position, so the
         // parent's 100 shows up in x. Only the 4 local units count for the speed: 4 / 2 = 2 s.
         t->SetParent(GameObject::Create("parent")->transform, false);
         t->Parent()->SetPosition({100, 0, 0});
         return Tweens::LocalMove(t, {0, 0, 4}, 2).SetSpeedBased().SetEase(Ease::Linear);
       },
       0.5f, 2, {100, 0, 2}, 4, {100, 0, 4}},
      {"delay, then the whole duration",
       [](Transform* t) { return Tweens::Move(t, {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear); }, 0.25f, 3,
       {2.5f, 0, 0}, 6, {10, 0, 0}},
      {"a delay ending mid-frame passes the rest of the frame on",
       [](Transform* t) { return Tweens::Move(t, {10, 0, 0}, 1).SetDelay(0.3f).SetEase(Ease::Linear); }, 0.25f, 2,
       {2, 0, 0}, 6, {10, 0, 0}},
      {"60 Hz frames end on the frame the time is reached",
       [](Transform* t) { return Tweens::Move(t, {6, 0, 0}, 1).SetEase(Ease::Linear); }, 1.0f / 60, 30, {3, 0, 0},
       60, {6, 0, 0}},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create(c.name);
    int completedAt = -1;
    // The frame counter runs on from case to case, so completion is measured from here.
    const int origin = Time::FrameCount();
    c.make(go->transform).OnComplete([&] {
      EXPECT_EQ(completedAt, -1) << "OnComplete runs once";
      completedAt = Time::FrameCount() - origin;
    });
    StepFrames(c.probeFrames, c.dt);
    ExpectNear(go->transform->Position(), c.probe);
    // Runs far past the end, so a second completion or a drift away from the end value would show.
    StepFrames(100, c.dt);
    EXPECT_EQ(completedAt, c.completeFrame);
    ExpectNear(go->transform->Position(), c.end, 0);
  }
}

TEST_F(TweenTest, KillEndsAllTweensOfATargetWithoutCompletingThem) {
  GameObject* other = GameObject::Create("other");
  Tweens::Move(object->transform, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(Count());
  const TweenHandle scale = Tweens::Scale(object->transform, {2, 2, 2}, 1).OnComplete(Count());
  const TweenHandle untouched = Tweens::Move(other->transform, {1, 0, 0}, 1);
  StepFrames(2, 0.25f);
  EXPECT_EQ(Tweens::Kill(object->transform), 2);
  EXPECT_FALSE(scale.IsActive());
  EXPECT_FALSE(Tweens::IsTweening(object->transform));
  StepFrames(10, 0.25f);
  EXPECT_EQ(completions, 0);
  // Killed halfway through a linear move, the object stays where it was, with no jump back or to
  // the end.
  ExpectNear(object->transform->Position(), {5, 0, 0});
  ExpectNear(other->transform->Position(), {1, 0, 0}, 0);

  Tweens::Move(object->transform, {20, 0, 0}, 1).OnComplete(Count());
  Step(0.25f);
  // With true the tween is first brought to its end value, so the position is exactly 20 although
  // only one frame has passed.
  EXPECT_EQ(Tweens::Kill(object->transform, true), 1);
  EXPECT_EQ(completions, 1) << "a completing kill runs OnComplete";
  ExpectNear(object->transform->Position(), {20, 0, 0}, 0);
  EXPECT_FALSE(untouched.IsActive()) << "the other object's tween ran to its end by itself";
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
  GameObject* unscaled = GameObject::Create("unscaled");
  Tweens::Move(object->transform, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(Count());
  Tweens::Move(unscaled->transform, {10, 0, 0}, 1).SetEase(Ease::Linear).SetUpdate(true);
  Step(0.25f);
  Time::SetTimeScale(0);
  StepFrames(20, 0.25f);
  ExpectNear(object->transform->Position(), {2.5f, 0, 0});
  ExpectNear(unscaled->transform->Position(), {10, 0, 0});
  Time::SetTimeScale(0.5f);
  // Two frames at half speed give 0.25 s of scaled time, which takes x from 2.5 to 5. The 20
  // frozen frames have left nothing to catch up.
  StepFrames(2, 0.25f);
  ExpectNear(object->transform->Position(), {5, 0, 0});
  Time::SetTimeScale(1);
  StepFrames(2, 0.25f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
  GameObject* doomed = GameObject::Create("doomed");
  float value = 0;
  class Holder : public Component {};
  Holder* holder = doomed->AddComponent<Holder>();
  const TweenHandle move = Tweens::Move(doomed->transform, {10, 0, 0}, 1).OnComplete(Count());
  // A value tween has no object of its own, so its life is tied to the component by SetTarget;
  // without that it would go on after the object is gone.
  const TweenHandle fade = Tweens::Value([&] { return value; }, [&](float v) { value = v; }, 1, 1)
                               .SetTarget(holder)
                               .OnComplete(Count());
  Step(0.25f);
  Destroy(doomed);
  Step(0.25f);
  // Read after the frame that carried out the destruction, so from here on the setter must not be
  // called again.
  const float frozen = value;
  StepFrames(10, 0.25f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(value, frozen);
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
}

TEST_F(TweenTest, RotationsScaleAndValuesReachTheirEnds) {
  Transform* t = object->transform;
  float f = 2;
  glm::vec3 v{0.0f};
  Tweens::LookAt(t, {10, 0, 0}, 0.5f);
  Tweens::Scale(t, {3, 3, 3}, 0.5f);
  Tweens::Value([&] { return f; }, [&](float x) { f = x; }, 4, 1).SetEase(Ease::Linear);
  Tweens::Value([&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(0, 8, 0), 1).SetEase(Ease::Linear);
  GameObject* spinner = GameObject::Create("spinner");
  Tweens::LocalRotate(spinner->transform, Transform::EulerToRotation({0, 90, 0}), 1);
  // Half a second completes the look and the scale, while the two value tweens are halfway: 2 to 4
  // gives 3, and 0 to 8 gives 4.
  Step(0.5f);
  EXPECT_FLOAT_EQ(f, 3);
  ExpectNear(v, {0, 4, 0});
  ExpectNear(t->Forward(), {1, 0, 0});
  ExpectNear(t->LocalScale(), {3, 3, 3});
  Step(0.5f);
  EXPECT_FLOAT_EQ(f, 4);
  // A turn of 90 degrees about y brings Forward onto the x axis.
  ExpectNear(spinner->transform->Forward(), {1, 0, 0});
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
  // Ends in the first Step below, after which the handle refers to a tween that no longer exists.
  TweenHandle old = Tweens::Move(object->transform, {1, 0, 0}, 0.25f);
  Step(0.25f);
  Step(0.25f);
  EXPECT_FALSE(old.IsActive());
  const TweenHandle fresh = Tweens::Move(object->transform, {5, 0, 0}, 1).OnComplete(Count());
  // If a handle were resolved by its slot alone, these calls would kill the new tween or give it a
  // 10 s delay.
  old.Kill();
  old.SetEase(Ease::InBack).SetDelay(10);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FLOAT_EQ(fresh.Delay(), 0);
  StepFrames(4, 0.25f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenMadeByACompletionCallbackMovesFromTheNextFrame) {
  Transform* t = object->transform;
  Tweens::Move(t, {1, 0, 0}, 0.5f).OnComplete([t] { Tweens::Move(t, {1, 4, 0}, 1).SetEase(Ease::Linear); });
  StepFrames(2, 0.25f);
  // The follow-up tween was made in this frame but has not moved yet; the next frame gives it its
  // first 0.25 s, a quarter of 4 units.
  ExpectNear(t->Position(), {1, 0, 0});
  Step(0.25f);
  ExpectNear(t->Position(), {1, 1, 0});
}

// Marks the frame in which a scaled wait ends, for comparison with a tween of the same length.
Sequence MarkAfter(float seconds, int& frame) {
  co_await WaitForSeconds(seconds);
  frame = Time::FrameCount();
}

// Starts a one-second tween and a one-second wait from its first Update.
class Starter : public Component {
 public:
  void Update() override {
    // Update runs every frame, so without this guard each one would start another tween and
    // another wait.
    if (started) return;
    started = true;
    startFrame = Time::FrameCount();
    // Both start in the same Update, so they should end in the same frame.
    Tweens::Move(transform, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([this] { tweenEnd = Time::FrameCount(); });
    SequenceScheduler::Current().Start(MarkAfter(1, waitEnd));
  }
  bool started = false;
  int startFrame = -1;
  int tweenEnd = -1;
  int waitEnd = -1;
};

TEST_F(TweenTest, TweenMadeInUpdateCountsFromThatFrameLikeAWait) {
  Starter* starter = object->AddComponent<Starter>();
  Step(0.25f);
  // The frame in which the tween is made does not count towards its time, although tweens are
  // updated later in that same frame.
  ExpectNear(object->transform->Position(), {0, 0, 0});
  Step(0.25f);
  ExpectNear(object->transform->Position(), {1, 0, 0});
  StepFrames(10, 0.25f);
  // One second is four frames of 0.25 s after the starting one.
  EXPECT_EQ(starter->tweenEnd, starter->startFrame + 4);
  EXPECT_EQ(starter->waitEnd, starter->tweenEnd);
}

TEST_F(TweenTest, SpeedBasedTweenWithoutSpeedEndsAtOnceWithAWarning) {
  LogCapture log;
  // With SetSpeedBased the last argument is a speed, and a speed of 0 gives no usable duration;
  // the tween then jumps to its end and still runs OnComplete.
  Tweens::Move(object->transform, {3, 0, 0}, 0).SetSpeedBased().OnComplete(Count());
  Step();
  EXPECT_EQ(completions, 1);
  ExpectNear(object->transform->Position(), {3, 0, 0}, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "positive speed"), 1);
  // A null target yields an inactive handle instead of a tween.
  EXPECT_FALSE(Tweens::Move(nullptr, {1, 1, 1}, 1).IsActive());
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOtherTweensGoOn) {
  LogCapture log;
  GameObject* other = GameObject::Create("other");
  Tweens::Move(object->transform, {1, 0, 0}, 0.25f).OnComplete([] { throw std::runtime_error("callback failed"); });
  // The setter throws the first time it is called, and the tween must be dropped then; retrying it
  // in each frame would log the error again and again.
  Tweens::Value([] { return 0.0f; }, [](float) { throw std::runtime_error("setter failed"); }, 1, 1);
  Tweens::Move(other->transform, {2, 0, 0}, 0.5f).OnComplete(Count());
  StepFrames(3, 0.25f);
  // One error from the callback and one from the setter, although three frames have run.
  EXPECT_EQ(log.Count(LogLevel::Exception, "failed"), 2);
  EXPECT_EQ(completions, 1);
  // The setter's tween lasts 1 s and only 0.75 s have passed, so it is gone because it threw, not
  // because it ended.
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 0);
}

TEST_F(TweenTest, SteadyFramesAllocateNothing) {
  for (int i = 0; i < 50; ++i) {
    GameObject* go = GameObject::Create("many");
    // Cycles through the ease table, so the measurement covers different curves and not just the
    // default.
    Tweens::Move(go->transform, {100, 0, 0}, 5).SetEase(static_cast<Ease>(i % static_cast<int>(Ease::Count)));
    Tweens::LookAt(go->transform, {0, 0, 50}, 5).SetDelay(0.5f);
  }
  // The first frame may still allocate while the new tweens are taken up; counting begins after
  // it.
  Step();
  const std::int64_t before = testing::AllocationCount();
  StepFrames(120);
  EXPECT_EQ(testing::AllocationCount() - before, 0);
  // 50 objects with two tweens each: none has ended, so the measured frames carried the full load.
  EXPECT_EQ(TweenManager::Current().ActiveCount(), 100);
}

}  // namespace
}  // namespace engine
