// Ready-made meshes centred on the origin, with normals and uvs: placeholders, weapon parts,
// effect shapes. Round shapes take their segment counts; axes of revolution are +Y. Each round
// shape carries coarser cuts of itself (Mesh::coarser) for when it shows only a few pixels wide:
// a bullet's 800 triangles cost a software renderer as much as a large shape's.
#pragma once

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace engine {

class MeshPrimitives {
 public:
  static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0f));
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  // Apex at +height/2, base at -height/2.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
  // Total height includes both caps.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
  // Lies in the XZ plane.
  static std::shared_ptr<Mesh> Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int segments = 32,
                                     int sides = 12);
  // In the XY plane, facing -Z (towards a camera that looks along +Z).
  static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

  // One run-wide mesh per name ("Box", "Sphere", "Cylinder", "Cone", "Capsule", "Torus",
  // "Quad") at the default size, for templates: renderers sharing a mesh draw instanced,
  // while each call of the functions above makes a new mesh. Null for an unknown name.
  // Scale the object rather than editing the shared mesh.
  static std::shared_ptr<Mesh> Shared(std::string_view name);
};

}  // namespace engine
