// Rock fragments thrown out by strikes: each burst flies out along the strike's normal with some
// spread, falls back towards its ground's centre, bounces off the rock or settles on it, and
// fades. The fragments live in one pool of kMaxFragments slots used as a ring in emission order,
// so a full pool gives up its oldest fragments first; every array is sized once, so emitting,
// stepping and collecting the instances to draw never allocate. The renderer draws every enabled
// field in two instanced calls at most (DebrisRenderer). Without a ground the fragments only fly
// and fade.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/render/DebrisGround.h"

namespace engine {

// One strike's worth of debris.
struct DebrisBurst {
  glm::vec3 point{0.0f};                // where the strike hit
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // the surface's there; fragments leave along it
  float radius = 0.5f;                  // the strike's: how many fragments, how big and fast
  glm::vec3 color{0.5f};                // of the rock removed
  bool spray = false;                   // a held beam's steady trickle rather than a blast
};

// What the renderer draws of one fragment (36 bytes, uploaded as is).
struct DebrisInstance {
  glm::vec4 positionScale;  // world position, size
  glm::quat rotation;       // stored x, y, z, w
  std::uint32_t color;      // RGBA8, alpha the fade
};

class DebrisField : public Component {
 public:
  static constexpr int kMaxFragments = 1200;
  static constexpr int kMaxPerBurst = 200;
  static constexpr float kFragmentsPerRadius = 70.0f;  // a blast of radius 1 throws 70
  static constexpr float kSprayPerRadius = 25.0f;      // each strike of a held beam
  static constexpr float kFadeSeconds = 0.8f;          // the end of a fragment's life

  float gravity = 7.0f;       // world units per second squared towards the ground's centre; default 7
  float bounciness = 0.35f;   // share of the speed into the rock kept after a bounce; default 0.35
  float lifetime = 3.5f;      // seconds, each fragment 75-100%; default 3.5
  float speedScale = 1.0f;    // launch speeds; default 1

  DebrisField();

  // Uses the ground from the next step; null flies the fragments with no pull and no rock.
  void SetGround(std::shared_ptr<const DebrisGround> newGround) { ground = std::move(newGround); }
  const DebrisGround* Ground() const { return ground.get(); }

  // Throws a burst; a burst with a non-finite point, normal or radius is refused with a log line.
  void Emit(const DebrisBurst& burst);
  // How many fragments a burst of that radius throws.
  static int FragmentsFor(float radius, bool spray);
  // Removes every fragment.
  void Clear();
  // Moves every fragment on by dt seconds (Update does it with the frame's delta time).
  void Step(float dt);
  // The live fragments as the renderer draws them, refilled by each call.
  const std::vector<DebrisInstance>& CollectInstances();

  int Count() const { return alive; }
  // Fragments emitted since the field was made; a fragment's emission index tells its age order.
  std::uint64_t Emitted() const { return emitted; }

  // Per slot, for tests and tools: whether it holds a fragment, and that fragment's state.
  int SlotCount() const { return kMaxFragments; }
  bool IsAlive(int slot) const { return lifetimes[slot] > 0.0f; }
  const glm::vec3& PositionOf(int slot) const { return positions[slot]; }
  const glm::vec3& VelocityOf(int slot) const { return velocities[slot]; }
  const glm::vec3& ColorOf(int slot) const { return colors[slot]; }
  float SizeOf(int slot) const { return sizes[slot]; }
  bool IsSettled(int slot) const { return settled[slot] != 0; }
  std::uint64_t EmissionOf(int slot) const { return emissions[slot]; }
  float AlphaOf(int slot) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static const std::vector<DebrisField*>& Active();

 private:
  float NextRandom();
  float RandomRange(float low, float high) { return low + (high - low) * NextRandom(); }
  glm::vec3 RandomInCone(const glm::vec3& axis, float spread);
  void Spawn(const DebrisBurst& burst, const glm::vec3& normal);
  void Kill(int slot);
  void Collide(int slot, const glm::vec3& centre, const glm::vec3& from);
  void CheckSupport(int slot, const glm::vec3& centre);

  std::shared_ptr<const DebrisGround> ground;
  // One entry per slot (struct of arrays); a lifetime of 0 marks a free slot.
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> velocities;
  std::vector<glm::quat> rotations;
  std::vector<glm::vec3> spins;  // angular velocity, radians per second
  std::vector<glm::vec3> colors;
  std::vector<float> sizes;
  std::vector<float> ages;
  std::vector<float> lifetimes;
  std::vector<std::uint8_t> settled;
  std::vector<std::uint64_t> emissions;
  std::vector<DebrisInstance> instances;
  int next = 0;  // the ring's oldest slot, written next
  int alive = 0;
  std::uint64_t emitted = 0;
  std::uint32_t frame = 0;
  std::uint32_t randomState = 0x9e3779b9u;
};

}  // namespace engine
