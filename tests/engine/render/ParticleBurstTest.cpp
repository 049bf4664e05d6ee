/*
 * Runs ParticleBurst through the fixture's stepped game time and inspects the live particles. A
 * burst emits when its component becomes enabled, then moves and ages its particles until their
 * lifetime ends. Settings that shape the emission must therefore be in place before the object is
 * activated.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleBurst.h"

namespace engine {
namespace {

using ParticleBurstTest = EngineTest;

TEST_F(ParticleBurstTest, PlaysOnEnableFliesOutAndDiesWithinItsLifetime) {
  GameObject* effect = GameObject::Create("Boom");
  effect->transform->SetPosition({0, 6, 0});
  auto* burst = effect->AddComponent<ParticleBurst>();
  ASSERT_TRUE(burst->IsPlaying());
  ASSERT_EQ(burst->Particles().size(), 24u);
  Step(0.1f);
  for (const Particle& p : burst->Particles()) {
    const float travelled = glm::distance(p.position, glm::vec3(0, 6, 0));
    // Particles start between half and full speed, so after 0.1 s each has gone between 0.05 and
    // 0.1 times `speed`.
    EXPECT_GE(travelled, 0.5f * burst->speed * 0.1f - 1e-4f);
    EXPECT_LE(travelled, burst->speed * 0.1f + 1e-4f);
  }
  StepFrames(10, 0.1f);  // past the 0.8 s lifetime
  EXPECT_FALSE(burst->IsPlaying());

  // A pooled effect plays again when it is reused.
  effect->SetActive(false);
  effect->SetActive(true);
  EXPECT_EQ(burst->Particles().size(), 24u);
}

TEST_F(ParticleBurstTest, ConeFollowsTheObjectsUpAxisAndColourFollowsLife) {
  GameObject* effect = GameObject::Create("Boom");
  // Kept inactive so that the direction and cone angle are set before anything is emitted;
  // particles already in flight would keep the default cone.
  effect->SetActive(false);
  effect->transform->SetUp({1, 0, 0});  // turned to a hit normal along +X
  auto* burst = effect->AddComponent<ParticleBurst>();
  burst->coneAngle = 10.0f;
  effect->SetActive(true);
  for (const Particle& p : burst->Particles()) {
    // Being within 10 degrees of the axis means a dot product of at least cos(10), about 0.985.
    EXPECT_GT(glm::dot(glm::normalize(p.velocity), glm::vec3(1, 0, 0)), std::cos(glm::radians(10.0f)) - 1e-4f);
  }
  Particle p;
  p.lifetime = 1.0f;
  EXPECT_EQ(burst->ColorOf(p), burst->startColor);
  p.age = 1.0f;
  EXPECT_EQ(burst->ColorOf(p), burst->endColor);
  EXPECT_FLOAT_EQ(burst->SizeOf(p), burst->endSize);
}

TEST_F(ParticleBurstTest, PausedGameTimeFreezesTheBurstUnlessItUsesRealTime) {
  auto* scaled = GameObject::Create("a")->AddComponent<ParticleBurst>();
  auto* unscaled = GameObject::Create("b")->AddComponent<ParticleBurst>();
  unscaled->useUnscaledTime = true;
  Time::SetTimeScale(0.0f);
  // Two seconds of real time, well past the lifetime, so only a burst on game time can still be
  // alive.
  StepFrames(20, 0.1f);
  EXPECT_TRUE(scaled->IsPlaying());
  EXPECT_FALSE(unscaled->IsPlaying());
}

}  // namespace
}  // namespace engine
