/*
 * Simulates a spray of particles in world space. OnEnable lists the burst and calls Play, which
 * refills the particles from the transform; Update then ages, moves and drops them until none are
 * left. Colour and size are worked out from age on request, not stored.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ActiveList.h"

namespace engine {
namespace {

// A unit direction within `coneDegrees` of +Y, uniform over the cap's area.
glm::vec3 RandomDirectionInCone(float coneDegrees) {
  const float cosMax = std::cos(glm::radians(std::clamp(coneDegrees, 0.0f, 180.0f)));
  // Bands of equal height on a sphere have equal area, so a uniform y spreads directions evenly.
  // 180 degrees gives -1 to 1, the whole sphere.
  const float y = Random::Range(cosMax, 1.0f);
  const float around = Random::Range(0.0f, glm::two_pi<float>());
  const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
  return {r * std::cos(around), y, r * std::sin(around)};
}

// A lifetime of zero counts as fully aged, which avoids dividing by zero.
float LifeFraction(const Particle& p) { return p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f; }

}  // namespace

void ParticleBurst::Play() {
  particles.clear();
  const int n = std::clamp(count, 0, 10000);
  particles.reserve(static_cast<size_t>(n));
  const glm::vec3 origin = transform->Position();
  const glm::quat rotation = transform->Rotation();
  for (int i = 0; i < n; ++i) {
    Particle p;
    p.position = origin;
    // The rotation is applied once here, so turning the object later does not bend particles
    // already in flight.
    p.velocity = rotation * RandomDirectionInCone(coneAngle) * speed * Random::Range(0.5f, 1.0f);
    p.lifetime = lifetime * Random::Range(0.7f, 1.0f);
    particles.push_back(p);
  }
}

glm::vec4 ParticleBurst::ColorOf(const Particle& p) const { return glm::mix(startColor, endColor, LifeFraction(p)); }

float ParticleBurst::SizeOf(const Particle& p) const { return glm::mix(startSize, endSize, LifeFraction(p)); }

void ParticleBurst::Update() {
  const float dt = useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  for (Particle& p : particles) {
    p.age += dt;
    // Velocity changes first, so this step's move already includes its gravity.
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  particles.erase(std::remove_if(particles.begin(), particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                  particles.end());
}

void ParticleBurst::OnEnable() {
  ActiveList<ParticleBurst>::Add(this);
  Play();
}

void ParticleBurst::OnDisable() {
  ActiveList<ParticleBurst>::Remove(this);
  particles.clear();
}

const std::vector<ParticleBurst*>& ParticleBurst::Active() { return ActiveList<ParticleBurst>::Items(); }

}  // namespace engine
