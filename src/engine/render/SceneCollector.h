// Gathers what a camera sees into a RenderQueue: visible mesh renderers grouped by mesh and
// material into instanced items, static renderers through the StaticBatcher, and every line
// and particle burst of one material merged into one item. Needs no GL, so tests can count
// the draws a scene will cost.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/StaticBatcher.h"

namespace engine {

class SceneCollector {
 public:
  SceneCollector();
  void Collect(const Camera& camera, RenderQueue& queue);
  const StaticBatcher& Batcher() const { return batcher; }

  // Used for renderers without a material.
  const std::shared_ptr<Material>& DefaultLitMaterial() const { return defaultLit; }
  const std::shared_ptr<Material>& DefaultParticleMaterial() const { return defaultParticle; }

 private:
  using GroupKey = std::pair<std::uint64_t, std::uint64_t>;  // mesh id, material id
  void CollectMeshes(const Camera& camera, RenderQueue& queue);
  void CollectStatic(const Camera& camera, RenderQueue& queue);
  void CollectLines(const Camera& camera, RenderQueue& queue);
  void CollectParticles(const Camera& camera, RenderQueue& queue);
  // The reused per-material mesh that this frame's lines or particles of `material` go into.
  Mesh& DynamicMesh(std::map<std::uint64_t, std::shared_ptr<Mesh>>& pool, std::map<std::uint64_t, std::shared_ptr<Material>>& used,
                    const std::shared_ptr<Material>& material);
  void EmitDynamic(const Camera& camera, std::map<std::uint64_t, std::shared_ptr<Mesh>>& pool,
                   const std::map<std::uint64_t, std::shared_ptr<Material>>& used, RenderQueue& queue);
  static void Sort(RenderQueue& queue);

  StaticBatcher batcher;
  std::shared_ptr<Material> defaultLit;
  std::shared_ptr<Material> defaultLine;
  std::shared_ptr<Material> defaultParticle;
  std::map<std::uint64_t, std::shared_ptr<Mesh>> lineMeshes;
  std::map<std::uint64_t, std::shared_ptr<Mesh>> particleMeshes;
  std::map<GroupKey, size_t> groupIndex;
  std::vector<MeshRenderer*> statics;
};

}  // namespace engine
