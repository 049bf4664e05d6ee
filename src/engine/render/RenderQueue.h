// What one camera draws this frame, in draw order: opaque items sorted to share state, then
// blended items from far to near. Each item is one draw call of a mesh with a material for
// one or more world matrices (instances), a run of the queue's instance list. The queue keeps
// its storage from frame to frame, so a steady scene collects without allocating.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

struct DrawItem {
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  size_t firstInstance = 0;  // into RenderQueue::instances
  size_t instanceCount = 0;
  float distance = 0.0f;  // from the camera to the nearest instance
  // Non-zero for a renderer drawn only when its bounding box shows (MeshRenderer::occlusionCulled):
  // its instance id, and the instance that places a unit box on its bounds.
  std::uint64_t occlusionKey = 0;
  size_t boxInstance = 0;
};

struct RenderQueue {
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> blended;
  std::vector<glm::mat4> instances;
  void Clear() {
    opaque.clear();
    blended.clear();
    instances.clear();
  }
  // Room for a battle's worth of items up front (the first frames of a heavy battle would
  // otherwise grow the lists while it is played); more still fits, by growing.
  void Reserve(size_t items, size_t instanceCount) {
    opaque.reserve(items);
    blended.reserve(items);
    instances.reserve(instanceCount);
  }
  size_t DrawCount() const { return opaque.size() + blended.size(); }
  size_t InstanceCount() const { return instances.size(); }
};

}  // namespace engine
