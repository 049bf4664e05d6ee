/*
 * Simulates rock fragments in fixed per-slot arrays, where a positive lifetime marks a slot as
 * live. Emit checks a burst and spawns its fragments into the ring; Step then ages each one, pulls
 * it towards the ground's centre, moves it and hands it to Collide when it is low enough to meet
 * rock. A settled fragment skips the motion and only has its support checked now and then.
 * CollectInstances packs the live slots for drawing. Spawn and Kill keep `alive` in step with the
 * lifetimes, so neither should be changed without the other.
 */
#include "engine/render/DebrisField.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ActiveList.h"

namespace engine {
namespace {

constexpr float kBlastSpreadDegrees = 55.0f;
constexpr float kSpraySpreadDegrees = 35.0f;
constexpr float kMinSize = 0.08f;
constexpr float kMaxSize = 0.5f;
constexpr float kMaxLaunchRadius = 6.0f;  // beyond it a strike throws no faster
constexpr float kMaxStep = 0.1f;          // seconds; a longer frame is stepped as this long
constexpr float kFriction = 0.6f;         // share of the speed along the rock kept in a bounce
constexpr float kSettleSpeed = 0.6f;      // slower than this after a bounce, a fragment rests
constexpr int kContactRefinements = 3;    // halvings of the step that found rock
constexpr std::uint32_t kSupportCheckFrames = 8;  // a resting fragment looks beneath it this often
constexpr float kEscapeRadii = 6.0f;      // beyond this many ground radii a fragment is gone

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Red goes in the lowest byte, so a little-endian machine stores the bytes in r, g, b, a order.
// Adding 0.5 rounds to nearest: 0.5 becomes 128.
std::uint32_t PackColor(const glm::vec3& rgb, float alpha) {
  const auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return channel(rgb.r) | channel(rgb.g) << 8 | channel(rgb.b) << 16 | channel(alpha) << 24;
}

}  // namespace

// Lifetimes start at zero, so every slot begins free.
DebrisField::DebrisField()
    : positions(kMaxFragments),
      velocities(kMaxFragments),
      rotations(kMaxFragments, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)),
      spins(kMaxFragments),
      colors(kMaxFragments),
      sizes(kMaxFragments),
      ages(kMaxFragments),
      lifetimes(kMaxFragments),
      settled(kMaxFragments),
      emissions(kMaxFragments) {
  instances.reserve(kMaxFragments);
}

int DebrisField::FragmentsFor(float radius, bool spray) {
  // Written as a negation so that NaN also gives 0, as zero and negative radii do.
  if (!(radius > 0.0f)) return 0;
  const float perRadius = spray ? kSprayPerRadius : kFragmentsPerRadius;
  // The cap is applied while still a float, so a huge radius cannot overflow the integer
  // conversion. A blast of radius 2 gives 140, one of radius 3 gives 200 instead of 210, and a
  // tiny one still gives 1.
  const float wanted = std::min(radius * perRadius, static_cast<float>(kMaxPerBurst));
  return std::max(1, static_cast<int>(std::lround(wanted)));
}

float DebrisField::NextRandom() {
  // xorshift32: the field's own numbers, so debris does not shift the game's random sequence.
  randomState ^= randomState << 13;
  randomState ^= randomState >> 17;
  randomState ^= randomState << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1. The state
  // must never be seeded with 0, because xorshift would then return 0 for ever.
  return static_cast<float>(randomState >> 8) / static_cast<float>(1u << 24);
}

// Returns a unit vector within `spreadDegrees` of `axis`, which must itself be unit length.
// Drawing the cosine evenly, not the angle, spreads directions evenly over the cap; 180 degrees
// covers the whole sphere.
glm::vec3 DebrisField::RandomInCone(const glm::vec3& axis, float spreadDegrees) {
  // The helper must not be parallel to the axis, or the cross product would vanish; an axis near
  // vertical takes X instead of Y.
  const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
  const glm::vec3 tangent = glm::normalize(glm::cross(axis, helper));
  const glm::vec3 bitangent = glm::cross(axis, tangent);
  const float cosTheta = RandomRange(std::cos(glm::radians(spreadDegrees)), 1.0f);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float around = RandomRange(0.0f, glm::two_pi<float>());
  return axis * cosTheta + (tangent * std::cos(around) + bitangent * std::sin(around)) * sinTheta;
}

void DebrisField::Emit(const DebrisBurst& burst) {
  if (!IsFinite(burst.point) || !IsFinite(burst.normal) || !std::isfinite(burst.radius) || !IsFinite(burst.color)) {
    Log::Warning("DebrisField: a burst with a non-finite point, normal, radius or colour throws no debris");
    return;
  }
  glm::vec3 normal = burst.normal;
  // Without a usable normal, debris leaves straight away from the ground's centre, or along +Y if
  // that direction is missing too.
  if (glm::dot(normal, normal) < 1e-12f && ground) normal = burst.point - ground->Centre();
  normal = glm::dot(normal, normal) < 1e-12f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::normalize(normal);
  const int count = FragmentsFor(burst.radius, burst.spray);
  for (int i = 0; i < count; ++i) Spawn(burst, normal);
}

void DebrisField::Spawn(const DebrisBurst& burst, const glm::vec3& normal) {
  const int slot = next;
  next = (next + 1) % kMaxFragments;
  // A full ring overwrites its oldest fragment. Killing it first balances the increment at the
  // end, so `alive` cannot pass kMaxFragments.
  if (IsAlive(slot)) Kill(slot);
  const float radius = std::min(burst.radius, kMaxLaunchRadius);
  // Out of the hole the strike has just carved: within its sphere, on the open side.
  positions[slot] = burst.point + RandomInCone(normal, 80.0f) * radius * RandomRange(0.1f, 0.6f);
  // At radius 1 and speedScale 1 a spray fragment leaves at 2 to 4 units per second and a blast
  // fragment at about 2 to 4.4. The square root makes blast speed grow more slowly with radius.
  const float speed = burst.spray ? (2.0f + 2.0f * radius) * RandomRange(0.5f, 1.0f)
                                  : (1.8f + 2.6f * std::sqrt(radius)) * RandomRange(0.45f, 1.0f);
  velocities[slot] = RandomInCone(normal, burst.spray ? kSpraySpreadDegrees : kBlastSpreadDegrees) * speed * speedScale;
  const glm::vec3 axis = RandomInCone(glm::vec3(0.0f, 1.0f, 0.0f), 180.0f);
  rotations[slot] = glm::angleAxis(RandomRange(0.0f, glm::two_pi<float>()), axis);
  spins[slot] = RandomInCone(normal, 180.0f) * RandomRange(2.0f, 9.0f);
  colors[slot] = glm::clamp(burst.color * RandomRange(0.8f, 1.15f), glm::vec3(0.0f), glm::vec3(1.0f));
  sizes[slot] = std::clamp(burst.radius * RandomRange(0.18f, 0.4f), kMinSize, kMaxSize);
  ages[slot] = 0.0f;
  // The floor keeps the lifetime above 0 even if the field is set to 0, since a zero would mark
  // the new slot as free. The default 3.5 gives 2.6 to 3.5 seconds.
  lifetimes[slot] = std::max(lifetime, kFadeSeconds) * RandomRange(0.75f, 1.0f);
  settled[slot] = 0;
  emissions[slot] = emitted++;
  ++alive;
}

void DebrisField::Kill(int slot) {
  lifetimes[slot] = 0.0f;
  --alive;
}

// The ring position and the emission count carry on, so emission indices stay unique after a
// clear.
void DebrisField::Clear() {
  std::fill(lifetimes.begin(), lifetimes.end(), 0.0f);
  alive = 0;
  instances.clear();
}

float DebrisField::AlphaOf(int slot) const {
  // Full until the last kFadeSeconds, then linear: with 0.4 seconds left, alpha is 0.5.
  return std::clamp((lifetimes[slot] - ages[slot]) / kFadeSeconds, 0.0f, 1.0f);
}

void DebrisField::Step(float dt) {
  dt = std::clamp(dt, 0.0f, kMaxStep);
  if (alive == 0 || dt <= 0.0f) return;
  ++frame;
  const DebrisGround* rock = ground.get();
  const glm::vec3 centre = rock ? rock->Centre() : glm::vec3(0.0f);
  const float outer = rock ? rock->OuterRadius() : 0.0f;
  const float outerSquared = outer * outer;
  // Squared, like the distances below, to spare a square root: an outer radius of 10 loses
  // fragments beyond 60.
  const float escapeSquared = outerSquared * kEscapeRadii * kEscapeRadii;
  for (int slot = 0; slot < kMaxFragments; ++slot) {
    if (!IsAlive(slot)) continue;
    ages[slot] += dt;
    if (ages[slot] >= lifetimes[slot]) {
      Kill(slot);
      continue;
    }
    if (settled[slot]) {
      // Adding the slot number staggers the rock queries over the steps: slot 3 looks at frames 5,
      // 13, 21 and so on.
      if (rock && (static_cast<std::uint32_t>(slot) + frame) % kSupportCheckFrames == 0) CheckSupport(slot, centre);
      continue;
    }
    glm::vec3& p = positions[slot];
    glm::vec3& v = velocities[slot];
    const glm::vec3 from = p;
    if (rock) {
      const glm::vec3 out = p - centre;
      const float distanceSquared = glm::dot(out, out);
      // Dividing by the distance makes the pull equally strong at any height. At the centre itself
      // there is no direction, so the pull is skipped.
      if (distanceSquared > 1e-12f) v -= out * (gravity * dt / std::sqrt(distanceSquared));
    }
    // Uses the velocity just updated by gravity; `from` keeps the point before the move for
    // Collide.
    p += v * dt;
    const glm::vec3& w = spins[slot];
    // Adds half the spin times the rotation, the quaternion's rate of change, over dt. Normalizing
    // removes the length this adds, which would otherwise build up and distort the rock.
    rotations[slot] = glm::normalize(rotations[slot] + glm::quat(0.0f, w.x, w.y, w.z) * rotations[slot] * (0.5f * dt));
    if (!rock) continue;
    const glm::vec3 out = p - centre;
    const float distanceSquared = glm::dot(out, out);
    // Only a fragment within the tallest mountain's reach can meet rock.
    if (distanceSquared < outerSquared) {
      Collide(slot, centre, from);
    } else if (distanceSquared > escapeSquared) {
      Kill(slot);
    }
  }
}

void DebrisField::Collide(int slot, const glm::vec3& centre, const glm::vec3& from) {
  glm::vec3& p = positions[slot];
  glm::vec3& v = velocities[slot];
  if (!ground->IsInside(p)) return;
  if (ground->IsInside(from)) {
    // Born in rock or buried by a change of the planet: it rests where it is and fades.
    p = from;
    v = glm::vec3(0.0f);
    settled[slot] = 1;
    return;
  }
  // The contact lies between the last free point and the first in rock.
  glm::vec3 free = from, blocked = p;
  // Three halvings narrow the contact to an eighth of the step: a move of 0.16 units is resolved
  // to 0.02.
  for (int i = 0; i < kContactRefinements; ++i) {
    const glm::vec3 middle = (free + blocked) * 0.5f;
    if (ground->IsInside(middle)) {
      blocked = middle;
    } else {
      free = middle;
    }
  }
  // The free end is taken, so the next step starts outside the rock and is not mistaken for a
  // buried fragment.
  p = free;
  const glm::vec3 out = free - centre;
  const float length = glm::length(out);
  // The bounce uses the direction away from the centre as its normal, not the slope of the rock.
  const glm::vec3 normal = length > 1e-6f ? out / length : glm::vec3(0.0f, 1.0f, 0.0f);
  const float into = glm::dot(v, normal);
  const glm::vec3 along = v - into * normal;
  // Falling at 4 with bounciness 0.35 rebounds at 1.4, while sideways speed keeps 60%. If the
  // fragment was already moving outwards, `into` is positive and that part is dropped.
  v = along * kFriction - normal * (std::min(into, 0.0f) * bounciness);
  if (glm::length(v) < kSettleSpeed) {
    v = glm::vec3(0.0f);
    spins[slot] = glm::vec3(0.0f);
    settled[slot] = 1;
  }
}

void DebrisField::CheckSupport(int slot, const glm::vec3& centre) {
  const glm::vec3 out = positions[slot] - centre;
  const float length = glm::length(out);
  if (length < 1e-6f) return;
  // Probes a little deeper than half the size: 0.3 units below the centre of a fragment of size
  // 0.5.
  const glm::vec3 below = positions[slot] - out / length * (sizes[slot] * 0.5f + 0.05f);
  // The rock beneath was carved away: it falls again.
  if (!ground->IsInside(below)) settled[slot] = 0;
}

const std::vector<DebrisInstance>& DebrisField::CollectInstances() {
  instances.clear();
  for (int slot = 0; slot < kMaxFragments; ++slot) {
    if (!IsAlive(slot)) continue;
    const float alpha = AlphaOf(slot);
    // Shrinks to 60% of its size while fading: at alpha 0.5 it is drawn at 80%.
    const float size = sizes[slot] * (0.6f + 0.4f * alpha);
    instances.push_back({glm::vec4(positions[slot], size), rotations[slot], PackColor(colors[slot], alpha)});
  }
  return instances;
}

void DebrisField::Update() { Step(Time::DeltaTime()); }

void DebrisField::OnEnable() { ActiveList<DebrisField>::Add(this); }

void DebrisField::OnDisable() {
  ActiveList<DebrisField>::Remove(this);
  // Fragments do not outlast a disable, so enabling again starts with an empty field.
  Clear();
}

const std::vector<DebrisField*>& DebrisField::Active() { return ActiveList<DebrisField>::Items(); }

}  // namespace engine
