// Gathers what a camera sees into a RenderQueue: visible mesh renderers grouped by mesh and
// material into instanced items (each planet chunk, with its own mesh, is its own item, culled
// on its own), and every line and particle burst of one material merged into one item. A closed
// piece whose faces all turn away from the camera is left out when its material hides back
// faces. Keeps all of its storage between frames, so a steady scene collects without
// allocating. Needs no GL, so tests can count the draws a scene will cost.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class MeshRenderer;

class SceneCollector {
 public:
  SceneCollector();
  // `viewportHeight` in pixels: a mesh that shows small there may be drawn by a coarser cut.
  void Collect(const Camera& camera, RenderQueue& queue, int viewportHeight = kDefaultViewportHeight);

  // Used for renderers without a material.
  const std::shared_ptr<Material>& DefaultLitMaterial() const { return defaultLit; }
  const std::shared_ptr<Material>& DefaultParticleMaterial() const { return defaultParticle; }
  // Renderers of the last Collect left out because all their faces turned away.
  int LastBackFacingCount() const { return backFacing; }

  // Frames a line or particle material may go unused before its merged mesh is let go.
  static constexpr int kIdleFramesKept = 300;
  static constexpr int kDefaultViewportHeight = 720;
  // The cut of `mesh` to draw when its bounding sphere shows `pixels` in radius.
  static const std::shared_ptr<Mesh>& DetailFor(const std::shared_ptr<Mesh>& mesh, float pixels);

 private:
  struct Visible {
    std::uint64_t meshId;
    std::uint64_t materialId;
    const MeshRenderer* renderer;
    const std::shared_ptr<Mesh>* mesh;  // the renderer's mesh or a coarser cut of it
    const std::shared_ptr<Material>* material;
    glm::mat4 world;
    float distance;
  };
  struct DynamicSlot {
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    int idleFrames = 0;
    bool used = false;
  };
  void CollectMeshes(const Camera& camera, int viewportHeight);
  void EmitMeshes(RenderQueue& queue);
  void CollectLines(const Camera& camera, RenderQueue& queue);
  void CollectParticles(const Camera& camera, RenderQueue& queue);
  // The reused per-material mesh that this frame's lines or particles of `material` go into.
  static Mesh& DynamicMesh(std::vector<DynamicSlot>& pool, const std::shared_ptr<Material>& material);
  static void EmitDynamic(const Camera& camera, std::vector<DynamicSlot>& pool, RenderQueue& queue);
  static void Sort(RenderQueue& queue);

  std::shared_ptr<Material> defaultLit;
  std::shared_ptr<Material> defaultLine;
  std::shared_ptr<Material> defaultParticle;
  std::vector<DynamicSlot> lineMeshes;
  std::vector<DynamicSlot> particleMeshes;
  std::vector<Visible> visible;
  int backFacing = 0;
};

}  // namespace engine
