// A one-off spray of particles (sparks, debris, puffs) from its object's position, fanning out
// around its +Y axis. Plays whenever it is enabled, so a pooled effect replays on reuse. The CPU
// moves the particles; the renderer draws all bursts of one material as camera-facing quads in
// one call, with the default soft additive dot when no material is set.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderComponent.h"

namespace engine {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
};

class ParticleBurst : public RenderComponent {
 public:
  int count = 24;                                // default 24
  float speed = 4.0f;                            // world units per second; each particle 50-100%
  float lifetime = 0.8f;                         // seconds; each particle 70-100%
  float startSize = 0.3f;                        // world units; default 0.3
  float endSize = 0.05f;                         // default 0.05
  glm::vec4 startColor{1.0f, 0.85f, 0.4f, 1.0f};  // default hot yellow
  glm::vec4 endColor{1.0f, 0.25f, 0.05f, 0.0f};   // default fading red
  float coneAngle = 180.0f;                      // degrees from +Y; default 180: every direction
  float gravity = 0.0f;                          // world units per second squared, down -Y; default 0
  bool useUnscaledTime = false;                  // default false: follows the game's time scale

  // Restarts the burst from the object's current position.
  void Play();
  // True while any particle is alive.
  bool IsPlaying() const { return !particles.empty(); }
  const std::vector<Particle>& Particles() const { return particles; }
  // Colour and size of a particle at its age.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  static const std::vector<ParticleBurst*>& Active();

 private:
  std::vector<Particle> particles;
};

}  // namespace engine
