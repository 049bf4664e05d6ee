/*
 * Appends one quad per particle to the end of the mesh, leaving what is already there, so bursts
 * can be added one after another.
 */
#include "engine/render/ParticleGeometry.h"

namespace engine {

void ParticleGeometry::Append(const ParticleBurst& burst, const glm::vec3& right, const glm::vec3& up, Mesh& mesh) {
  static constexpr glm::vec2 kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // With right +X and up +Y this is -Z, back towards a camera that looks along +Z.
  const glm::vec3 facing = glm::cross(up, right);
  for (const Particle& p : burst.Particles()) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const float half = 0.5f * burst.SizeOf(p);
    const glm::vec4 color = burst.ColorOf(p);
    for (const glm::vec2& c : kCorners) {
      mesh.positions.push_back(p.position + (right * c.x + up * c.y) * half);
      mesh.normals.push_back(facing);
      mesh.uvs.emplace_back(c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f);
      mesh.colors.push_back(color);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

}  // namespace engine
