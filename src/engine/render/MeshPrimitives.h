// Ready-made meshes centred on the origin, with normals and uvs: placeholders, weapon parts,
// effect shapes. Round shapes take their segment counts; axes of revolution are +Y.
#pragma once

#include <memory>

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
};

}  // namespace engine
