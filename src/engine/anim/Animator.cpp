/*
 * Runs the state machine of one animator. Tick syncs with the controller, enters the default state
 * or advances stateTime, then alternates between sampling the clip and following one transition
 * until none fires. ChangeState is the one way into a state: it sets the state and its time,
 * resolves the clip's targets, then tells the exit and the enter behaviours. Those callbacks may
 * call Play or disable the object, so serial, raised by every state change and reset, tells the
 * outer call that it has been overtaken and must stop.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// Transitions followed in one frame at most, so states that leave at once cannot spin forever.
constexpr int kMaxTransitionsPerFrame = 8;

void SetAlpha(GameObject& go, float alpha) {
  if (auto* group = go.GetComponent<CanvasGroup>()) {
    group->alpha = alpha;
  } else if (auto* graphic = go.GetComponent<Graphic>()) {
    graphic->color.a = alpha;
  }
}

}  // namespace

void Animator::SetTrigger(std::string_view name) {
  // Syncing comes first because a newly assigned controller clears the set triggers; a trigger
  // stored before that would be lost at the next Tick.
  SyncController();
  if (!controller || !controller->HasTrigger(name)) {
    Log::Warning("Animator on '" + gameObject->name + "' has no trigger '" + std::string(name) + "'.");
    return;
  }
  // A name is held once, so setting a trigger twice before it is consumed fires one transition,
  // not two.
  if (!IsTriggerSet(name)) setTriggers.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) { std::erase(setTriggers, name); }

bool Animator::IsTriggerSet(std::string_view name) const {
  return std::find(setTriggers.begin(), setTriggers.end(), name) != setTriggers.end();
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  SyncController();
  const int index = controller ? controller->FindState(stateName) : -1;
  if (index < 0) {
    Log::Warning("Animator on '" + gameObject->name + "' has no state '" + std::string(stateName) + "'.");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("Animator on '" + gameObject->name + "' is not active: Play(" + std::string(stateName) + ") ignored.");
    return;
  }
  // The normalized time becomes seconds: 0.5 in a 2 second clip starts at 1. Sampling at once
  // shows the new pose without waiting for the next Tick, and is skipped if a callback has already
  // moved the animator on.
  if (ChangeState(index, normalizedTime * Length(index))) Sample();
}

const AnimatorState* Animator::CurrentState() const {
  if (!controller || current < 0 || current >= static_cast<int>(controller->states.size())) return nullptr;
  return &controller->states[static_cast<size_t>(current)];
}

std::string_view Animator::GetCurrentStateName() const {
  const AnimatorState* state = CurrentState();
  return state ? std::string_view(state->name) : std::string_view();
}

bool Animator::IsInState(std::string_view stateName) const {
  return CurrentState() && GetCurrentStateName() == stateName;
}

float Animator::Length(int state) const {
  const auto& clip = controller->states[static_cast<size_t>(state)].clip;
  return clip ? std::max(clip->length, 0.0f) : 0.0f;
}

float Animator::GetNormalizedTime() const {
  if (!CurrentState()) return 0.0f;
  const float length = Length(current);
  // Loops are not wrapped here: 3 seconds into a 2 second clip gives 1.5. A state of zero length
  // counts as played to its end, so exit times up to 1 are met at once.
  return length > 0.0f ? stateTime / length : 1.0f;
}

AnimatorStateInfo Animator::InfoFor(int state) const {
  const AnimatorState& s = controller->states[static_cast<size_t>(state)];
  const float length = Length(state);
  return {s.name, state == current ? GetNormalizedTime() : 0.0f, length, s.clip && s.clip->loop};
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const { return CurrentState() ? InfoFor(current) : AnimatorStateInfo{}; }

void Animator::Reset() {
  current = -1;
  stateTime = 0.0f;
  setTriggers.clear();
  bindings.clear();
  // Makes a ChangeState that is still running further up the call stack return false, so it does
  // not go on with the state cleared here.
  ++serial;
  behavioursFresh = false;
}

void Animator::SyncController() {
  // Controllers are compared by address, so assigning a different one restarts the animator from
  // the new default state.
  if (controller.get() != runningFor) {
    Reset();
    runningFor = controller.get();
  }
  if (behavioursFresh) return;
  behaviours.clear();
  if (controller) {
    for (const AnimatorState& state : controller->states) {
      // Every state gets an entry, even one without behaviours, because Notify indexes this list
      // by state number.
      auto& instances = behaviours.emplace_back();
      for (const BehaviourFactory& make : state.behaviours) {
        if (!make) continue;
        if (std::shared_ptr<StateMachineBehaviour> b = make()) instances.push_back(std::move(b));
      }
    }
  }
  behavioursFresh = true;
}

void Animator::Tick(float deltaTime) {
  SyncController();
  if (!controller || controller->states.empty()) return;
  if (current < 0) {
    // An index out of range goes to the nearest state: with 3 states, 7 becomes 2 and -1 becomes
    // 0.
    const int start = std::clamp(controller->defaultState, 0, static_cast<int>(controller->states.size()) - 1);
    // The frame that enters the default state starts it at 0 and adds no deltaTime.
    if (!ChangeState(start, 0.0f)) return;
  } else {
    stateTime += deltaTime * speed * CurrentState()->speed;
  }
  for (int hop = 0; hop < kMaxTransitionsPerFrame; ++hop) {
    // Sampled before leaving too, so a state left at its end shows its last frame.
    Sample();
    const Choice choice = ChooseTransition();
    if (choice.state < 0) break;
    // On false a callback has already moved or reset the animator, so going on could use a current
    // state that no longer exists.
    if (!ChangeState(choice.state, choice.startTime)) return;
  }
}

bool Animator::Satisfied(const AnimatorTransition& t, float normalizedTime) const {
  if (t.trigger.empty() && !t.exitTime) return false;  // no condition at all is not a transition
  if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) return false;
  return !t.exitTime || normalizedTime >= *t.exitTime;
}

// Picks the first satisfied transition, those from any state before the current state's own, and
// consumes only the trigger of the one it takes. Other triggers stay set and can fire on a later
// pass of the loop in Tick.
Animator::Choice Animator::ChooseTransition() {
  const float normalized = GetNormalizedTime();
  const AnimatorTransition* chosen = nullptr;
  for (const AnimatorTransition& t : controller->anyStateTransitions) {
    if ((t.canTransitionToSelf || t.to != CurrentState()->name) && Satisfied(t, normalized)) {
      chosen = &t;
      break;
    }
  }
  if (!chosen) {
    for (const AnimatorTransition& t : CurrentState()->transitions) {
      if (Satisfied(t, normalized)) {
        chosen = &t;
        break;
      }
    }
  }
  if (!chosen) return {};
  const int target = controller->FindState(chosen->to);
  // An unknown destination leaves before the trigger is consumed, so the trigger stays set.
  if (target < 0) return {};
  if (!chosen->trigger.empty()) ResetTrigger(chosen->trigger);
  // Time played past the exit point carries into the next state, so chains of clips do not drift.
  const float length = Length(current);
  // With a 2 second clip, an exit time of 0.75 and stateTime at 1.6, the exit point is 1.5 and the
  // next state starts at 0.1. Without an exit time or a length it starts at 0.
  const float carry = chosen->exitTime && length > 0.0f ? std::max(stateTime - *chosen->exitTime * length, 0.0f) : 0.0f;
  return {target, carry};
}

bool Animator::ChangeState(int next, float startTime) {
  const int previous = current;
  // Taken before current changes, because InfoFor gives a time of 0 for a state that is not
  // current.
  const AnimatorStateInfo left = previous >= 0 ? InfoFor(previous) : AnimatorStateInfo{};
  current = next;
  stateTime = startTime;
  const std::uint64_t mine = ++serial;
  ResolveBindings();
  // The exit is told when current already names the next state, so a callback that asks the
  // animator gets the new state; only the info passed to it describes the old one.
  if (previous >= 0 && !Notify(previous, false, left, mine)) return false;
  return Notify(next, true, InfoFor(next), mine);
}

// Calls every behaviour of the state, even after one of them has moved the animator on; serial is
// compared once, after the loop.
bool Animator::Notify(int state, bool enter, const AnimatorStateInfo& info, std::uint64_t expected) {
  // A copy, so the instances live through callbacks that reset the animator.
  const std::vector<std::shared_ptr<StateMachineBehaviour>> targets = behaviours[static_cast<size_t>(state)];
  for (const auto& b : targets) {
    if (enter) {
      b->OnStateEnter(*this, info);
    } else {
      b->OnStateExit(*this, info);
    }
  }
  return serial == expected;
}

// Groups the clip's tracks by target, so that Sample can gather all changes to a transform before
// writing it. The stored indices fit only the current state's clip, which is why each state change
// rebuilds them.
void Animator::ResolveBindings() {
  bindings.clear();
  const AnimatorState* state = CurrentState();
  if (!state || !state->clip) return;
  const std::vector<AnimationTrack>& tracks = state->clip->tracks;
  for (size_t i = 0; i < tracks.size(); ++i) {
    Transform* target = tracks[i].path.empty() ? transform : transform->Find(tracks[i].path);
    if (!target) {
      Log::Warning("Animator on '" + gameObject->name + "': state '" + state->name + "' animates a missing child '" +
                   tracks[i].path + "'.");
      // Only this track is dropped; the clip's other tracks still play.
      continue;
    }
    auto it = std::find_if(bindings.begin(), bindings.end(), [target](const Binding& b) { return b.target == target; });
    if (it == bindings.end()) it = bindings.insert(bindings.end(), Binding{target, {}});
    it->tracks.push_back(i);
  }
}

void Animator::Sample() {
  const AnimatorState* state = CurrentState();
  if (!state || !state->clip) return;
  const AnimationClip& clip = *state->clip;
  const float length = Length(current);
  // At 5 seconds a looping 2 second clip is sampled at 1, while one that does not loop stays at 2.
  const float t = clip.loop && length > 0.0f ? std::fmod(stateTime, length) : std::min(stateTime, length);
  for (const Binding& binding : bindings) {
    Transform* target = binding.target.Get();
    if (!target) continue;
    // Starting from the present values lets a component without a track keep what it has.
    glm::vec3 position = target->LocalPosition();
    glm::vec3 scale = target->LocalScale();
    glm::vec3 euler(0.0f);
    bool moved = false, turned = false, scaled = false, rotationRead = false;
    for (size_t index : binding.tracks) {
      const AnimationTrack& track = clip.tracks[index];
      const float v = track.curve.Evaluate(t);
      const int p = static_cast<int>(track.property);
      if (track.property == AnimatedProperty::Alpha) {
        SetAlpha(*target->gameObject, v);
      } else if (p <= static_cast<int>(AnimatedProperty::PositionZ)) {
        // Relies on the order of AnimatedProperty, where X, Y and Z of each kind are adjacent:
        // PositionY minus PositionX is 1, the index of y. The range checks rely on it too, so a
        // new property must not be put between them.
        position[p - static_cast<int>(AnimatedProperty::PositionX)] = v;
        moved = true;
      } else if (p <= static_cast<int>(AnimatedProperty::RotationZ)) {
        // The angles are read once per target; a second read would overwrite a component that an
        // earlier track has just set.
        if (!rotationRead) euler = target->LocalEulerAngles();
        rotationRead = true;
        euler[p - static_cast<int>(AnimatedProperty::RotationX)] = v;
        turned = true;
      } else {
        scale[p - static_cast<int>(AnimatedProperty::ScaleX)] = v;
        scaled = true;
      }
    }
    if (moved && position != target->LocalPosition()) target->SetLocalPosition(position);
    if (turned) target->SetLocalEulerAngles(euler);
    if (scaled && scale != target->LocalScale()) target->SetLocalScale(scale);
  }
}

void Animator::OnEnable() {
  if (AnimatorSystem* system = AnimatorSystem::Current()) system->Register(this);
}

void Animator::OnDisable() {
  if (AnimatorSystem* system = AnimatorSystem::Current()) system->Unregister(this);
  // Clears the behaviour flag as well, so the next sync makes new instances, and stops any state
  // change that led to this call.
  Reset();
}

}  // namespace engine
