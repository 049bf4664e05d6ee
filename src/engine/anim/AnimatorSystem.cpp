/*
 * Ticks the registered animators from a hook in the application's Sequences stage. The constructor
 * publishes the system as the current one and the destructor withdraws it. Entries are Refs, so
 * one that has become null is skipped by Tick and dropped at the next Unregister.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

AnimatorSystem*& CurrentSystem() {
  static AnimatorSystem* current = nullptr;
  return current;
}

}  // namespace

void AnimatorSystem::Install(Application& app) {
  auto system = std::make_shared<AnimatorSystem>();
  // The hook holds the only lasting reference, so the system is destroyed when the application
  // clears its hooks.
  app.AddHook(FrameStage::Sequences, [system] { system->Tick(); });
}

AnimatorSystem* AnimatorSystem::Current() { return CurrentSystem(); }

AnimatorSystem::AnimatorSystem() { CurrentSystem() = this; }

AnimatorSystem::~AnimatorSystem() {
  // A newer system may have taken the slot, and then it stays.
  if (CurrentSystem() == this) CurrentSystem() = nullptr;
}

// Registering again keeps the single entry, so an animator does not advance twice a frame.
void AnimatorSystem::Register(Animator* animator) {
  if (std::find(animators.begin(), animators.end(), Ref<Animator>(animator)) == animators.end()) {
    animators.emplace_back(animator);
  }
}

void AnimatorSystem::Unregister(Animator* animator) {
  std::erase_if(animators, [animator](const Ref<Animator>& a) { return !a || a.Get() == animator; });
}

void AnimatorSystem::Tick() {
  const std::vector<Ref<Animator>> snapshot = animators;  // callbacks may enable or disable animators
  for (const Ref<Animator>& ref : snapshot) {
    Animator* animator = ref.Get();
    if (!animator || !animator->IsActiveAndEnabled()) continue;
    animator->Tick(animator->updateMode == Animator::UpdateMode::Normal ? Time::DeltaTime() : Time::UnscaledDeltaTime());
  }
}

}  // namespace engine
