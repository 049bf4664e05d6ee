// Draws a frame into the bound framebuffer: the clear colour or starfield of Camera::Main(),
// every visible renderer of the scene (instanced, one draw per planet chunk, lines and
// particles merged per material, strike debris in one draw), then the frame's UI on top.
// Closed surfaces hide their back faces (Material::CullsBackFaces). Leaves the GL state as it
// found it. Keeps its storage from frame to frame, so a steady scene renders without allocating.
// Needs a current GL 3.3 core or GL ES 3.0 context for its whole life; the platform makes
// one, owns the renderer and calls Render at FrameStage::Render.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DebrisRenderer.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/GpuTextureCache.h"
#include "engine/render/HeldLayer.h"
#include "engine/render/LayerTargets.h"
#include "engine/render/MeshCluster.h"
#include "engine/render/OcclusionCulling.h"
#include "engine/render/PlanetInterior.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderStats.h"
#include "engine/render/SceneCollector.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/UiPass.h"

namespace engine {

class Camera;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when a shader failed to build (logged); frames then draw what they still can.
  bool IsReady() const;
  // One frame of `width` x `height` pixels (the Screen size by default); without drawUi, the
  // scene alone (a picture of the planet).
  void Render(int width, int height, bool drawUi = true);
  void Render();
  const RenderStats& LastFrameStats() const { return stats; }
  const SceneCollector& Collector() const { return collector; }
  const GpuMeshCache& MeshCache() const { return meshes; }
  // Off: every occlusion-tested renderer is drawn (for comparing pictures).
  void SetOcclusionCulling(bool on) { occlusion.SetEnabled(on); }
  // On (the default): the sky and the occlusion-tested pieces are kept in a layer of their own
  // and drawn again only where they changed (HeldLayer). Off: every frame draws all of them.
  void SetHeldLayer(bool on) { heldLayerOn = on; }
  // On: a frame starts by drawing the layer across its framebuffer, as in a browser (the
  // default there), instead of copying it (for tests of that path on the desktop).
  void SetHeldLayerDrawnAcross(bool on) {
    targets.SetDrawsAcross(on);
    layer.Forget();
  }
  // On: the layer reaches the frame through a framebuffer between, as it does when the frame's
  // depth is not of the layer's kind, instead of being copied straight in (for tests of it).
  void SetHeldLayerThroughScene(bool on) { targets.SetThroughScene(on); }
  // On (the default): the UI's unchanging quads are laid from a picture of them (UiPass).
  void SetUiHeld(bool on) { ui.SetHolding(on); }

 private:
  // Which opaque items a pass draws: all, only the occlusion-tested pieces the layer holds, or
  // only the others.
  enum class Pieces { All, Held, Others };
  // `shift` moves the picture after projection (a shake).
  void DrawStars(const Camera& camera, int height, const glm::mat4& shift);
  void DrawScene(const Camera& camera, int width, int height, bool layered);
  // A frame may start from the layer's base, where the UI's held picture is laid once instead
  // of every frame: the UI is then laid again only on its tiles that something drawn over the
  // layer this frame may reach, and those start from the layer's own colour. Not for a frame
  // with UI quads drawn under the held ones, or a shaken one.
  bool StartsFromBase(const glm::mat4& viewProj, glm::ivec2 shift);
  // Brings the base up to the layer and the UI's held picture where either changed.
  void RefreshBase(HeldLayer::Redraw redraw);
  // Where in the frame the opaque others, the blended items and the debris may draw.
  void CollectReach(const glm::mat4& viewProj);
  void DrawLayer(const Camera& camera, const LayerView& view, HeldLayer::Redraw redraw);
  void DrawLayerParts(const Camera& camera, const LayerView& view);
  void BeginOpaque();
  static SceneLighting LightingFor(const Camera& camera);
  void DrawDebris(const glm::mat4& viewProj, const SceneLighting& light, float pixelsPerUnit);
  // Hands what was drawn since the last hand-over to the GPU once it comes to `triangles`. A
  // software renderer rasterises on its own threads only what it was handed, while the calling
  // thread shades vertices and bins triangles: handed over in pieces, the two overlap instead
  // of taking turns. Too small a piece costs more in hand-overs than the overlap saves.
  void HandOver(int triangles);
  static constexpr int kTrianglesPerHandOver = 2000;
  void UploadInstances();
  // A mesh in clusters draws only those that may show (with `part`, whose box reaches it).
  void Draw(const DrawItem& item, const glm::mat4& viewProj, const SceneLighting& light,
            const ScreenRect* part = nullptr);
  // Whether the cluster is left out: when the eye sees only its back (`conesHold`: the world
  // keeps cones) or, with `part`, when it does not reach the part.
  bool ClusterLeftOut(const MeshCluster& cluster, bool conesHold, const glm::vec3& localEye, const glm::mat4& world,
                      const glm::mat4& viewProj, const ScreenRect* part) const;
  // True when every cluster of the item that reaches the part faces away from the eye (or none
  // reaches it).
  bool ShowsNothingIn(const DrawItem& item, const glm::mat4& viewProj, const ScreenRect& part,
                      const glm::vec3& eye) const;
  void DrawClusters(const Mesh& mesh, const GpuMesh& gpu, const glm::mat4& world, const glm::mat4& viewProj,
                    const ScreenRect* part, const glm::vec3* eye);
  void DrawOpaque(const Camera& camera, const glm::mat4& viewProj, const SceneLighting& light, Pieces pieces);
  // Each box within its rectangle of `within` (same order as `waiting`), when given.
  void TestBoxes(const glm::mat4& viewProj, const std::vector<ScreenRect>* within = nullptr);
  static bool EyeInsideBox(const glm::mat4& box, const glm::vec3& eye, float margin);
  void SetCulling(bool cull);
  // The planet shader's layer uniforms for a material's interior.
  static void SetInterior(ShaderProgram& program, const PlanetInterior& interior);
  ShaderProgram& ProgramFor(ShaderKind kind);
  static void SetBlend(ShaderKind kind);

  std::uint32_t instanceBuffer = 0;
  GpuMeshCache meshes;
  GpuTextureCache textures;
  ShaderProgram lit;
  ShaderProgram unlit;
  ShaderProgram triplanar;
  ShaderProgram stars;
  DebrisRenderer debris;
  UiPass ui;
  SceneCollector collector;
  RenderQueue queue;
  // What the heaviest battle draws at once, with room to spare: a planet's chunks and pieces,
  // every weapon, bullet and burst.
  static constexpr size_t kQueueItemsReserved = 1024;
  static constexpr size_t kQueueInstancesReserved = 8192;
  OcclusionCulling occlusion;
  std::vector<const DrawItem*> waiting;  // occlusion-tested items whose box is tested after the rest
  std::vector<ScreenRect> waitingReach;  // in a redraw of parts, where each of them may show
  std::shared_ptr<Mesh> starMesh;
  std::shared_ptr<Mesh> boxMesh;
  size_t instanceCapacity = 0;  // bytes of the instance buffer's storage
  // What the frame has bound so far, so consecutive draws skip repeating it.
  const ShaderProgram* boundProgram = nullptr;
  std::uint64_t boundMaterial = 0;
  bool culling = false;
  HeldLayer layer;
  LayerTargets targets;
  glm::ivec2 frameSize{0};      // of the frame being drawn
  std::uint32_t frameTarget = 0;  // the framebuffer it is drawn into
  bool heldLayerOn = true;
  UiPass::Prepared uiFrame;         // this frame's UI, prepared before the scene
  bool baseCurrent = false;         // the base is the layer with the UI's held picture over it
  bool fromBase = false;            // this frame started from it
  std::vector<glm::ivec4> reach;    // what is drawn over the layer this frame may reach
  std::vector<glm::ivec4> relaid;   // the UI's tiles that reach touches, laid again this frame
  std::vector<glm::ivec4> changed;  // of the base, this frame
  std::vector<glm::ivec4> relaidBase;  // the UI's tiles laid over the base again
  RenderStats stats;
  int trianglesHandedOver = 0;  // stats.triangles at the last flush
};

}  // namespace engine
