#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/BufferFill.h"
#include "engine/render/Camera.h"
#include "engine/render/DebrisField.h"
#include "engine/render/GlStateGuard.h"
#include "engine/render/Light.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Starfield.h"

namespace engine {
namespace {

std::uint32_t NewBuffer() {
  std::uint32_t buffer = 0;
  glGenBuffers(1, &buffer);
  return buffer;
}

std::shared_ptr<Mesh> StarMesh() {
  auto mesh = std::make_shared<Mesh>();
  for (const Star& star : Starfield::Generate()) {
    mesh->indices.push_back(static_cast<std::uint32_t>(mesh->positions.size()));
    mesh->positions.push_back(star.direction);
    mesh->uvs.emplace_back(star.size, 0.0f);
    mesh->colors.emplace_back(star.color, 1.0f);
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

Renderer::Renderer()
    : instanceBuffer(NewBuffer()),
      meshes(instanceBuffer),
      lit("lit", ShaderSources::kMeshVertex, ShaderSources::WithLighting(ShaderSources::kLitFragment).c_str()),
      unlit("unlit", ShaderSources::kMeshVertex, ShaderSources::kUnlitFragment),
      triplanar("planet-triplanar", ShaderSources::kPlanetVertex,
                ShaderSources::WithLighting(ShaderSources::kTriplanarFragment).c_str()),
      stars("stars", ShaderSources::kStarVertex, ShaderSources::kStarFragment),
      ui(textures),
      starMesh(StarMesh()),
      boxMesh(MeshPrimitives::Box()) {
  queue.Reserve(kQueueItemsReserved, kQueueInstancesReserved);
  waiting.reserve(kQueueItemsReserved);
  waitingReach.reserve(kQueueItemsReserved);
}

Renderer::~Renderer() { glDeleteBuffers(1, &instanceBuffer); }

bool Renderer::IsReady() const {
  return lit.IsValid() && unlit.IsValid() && triplanar.IsValid() && stars.IsValid() && debris.IsValid() && ui.IsValid();
}

ShaderProgram& Renderer::ProgramFor(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit:
      return lit;
    case ShaderKind::PlanetTriplanar:
      return triplanar;
    case ShaderKind::Unlit:
    case ShaderKind::Transparent:
    case ShaderKind::Additive:
      break;
  }
  return unlit;
}

void Renderer::SetBlend(ShaderKind kind) {
  if (kind == ShaderKind::Additive) {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void Renderer::Render() { Render(Screen::Width(), Screen::Height()); }

void Renderer::Render(int width, int height, bool drawUi) {
  GlStateGuard guard;
  stats = RenderStats{};
  trianglesHandedOver = 0;
  frameSize = {width, height};
  GLint drawTarget = 0, readTarget = 0, samples = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawTarget);
  frameTarget = static_cast<std::uint32_t>(drawTarget);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
  glGetIntegerv(GL_SAMPLES, &samples);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  const Camera* camera = Camera::Main();
  // A multisampled frame cannot take a copy of single-sampled pixels.
  bool resized = false;
  const bool layered = camera && heldLayerOn && samples == 0 && targets.Ensure(width, height, frameTarget, resized);
  if (resized || !layered) {
    layer.Forget();
    baseCurrent = false;
  }
  // The UI's held picture is brought up to date first, so the frame can start from the base.
  uiFrame = drawUi ? ui.Prepare(UiDrawList::Frame(), width, height) : UiPass::Prepared{};
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  fromBase = false;
  const glm::vec4 background = camera ? camera->backgroundColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  glClearColor(background.r, background.g, background.b, background.a);
  if (!layered) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera) {
    DrawScene(*camera, width, height, layered);
  } else {
    meshes.Sweep();
  }
  if (layered) {
    targets.EndScene(frameTarget);
    stats.layerThroughScene = targets.WentThroughScene();
  }
  if (drawUi) stats.uiDrawCalls = uiFrame.drawCalls + ui.Finish(width, height, fromBase ? &relaid : nullptr);
  stats.drawCalls = stats.sceneDrawCalls + stats.uiDrawCalls;
  textures.Sweep();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawTarget));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readTarget));
}

void Renderer::DrawStars(const Camera& camera, int height, const glm::mat4& shift) {
  const GpuMesh* gpu = meshes.Get(starMesh);
  if (!gpu || !stars.IsValid()) return;
  // Rotation only: the sky is infinitely far away.
  const glm::mat4 viewProj = shift * camera.ProjectionMatrix() * glm::mat4(glm::mat3(camera.WorldToCameraMatrix()));
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  if (epoxy_is_desktop_gl()) glEnable(GL_PROGRAM_POINT_SIZE);
  glUseProgram(stars.Id());
  glUniformMatrix4fv(stars.Uniform("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform1f(stars.Uniform("uPointScale"), static_cast<float>(height) / 720.0f);
  glBindVertexArray(gpu->vao);
  glDrawElements(GL_POINTS, gpu->indexCount, gpu->indexType, nullptr);
  glBindVertexArray(0);
  ++stats.sceneDrawCalls;
}

void Renderer::UploadInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  BufferFill::Fill(GL_ARRAY_BUFFER, queue.instances.data(), queue.instances.size() * sizeof(glm::mat4), instanceCapacity, true);
}

void Renderer::SetCulling(bool cull) {
  if (cull == culling) return;
  culling = cull;
  if (cull) {
    glEnable(GL_CULL_FACE);
  } else {
    glDisable(GL_CULL_FACE);
  }
}

SceneLighting Renderer::LightingFor(const Camera& camera) {
  const Light* sun = Light::Main();
  const glm::vec3 eye = camera.transform->Position();
  return sun ? SceneLighting{sun->Direction(), sun->color * sun->intensity, sun->ambientColor,
                             sun->color * sun->fillIntensity, eye}
             : SceneLighting{glm::normalize(glm::vec3(1.0f, -1.0f, 1.0f)), glm::vec3(1.0f), glm::vec3(0.18f),
                             glm::vec3(Light::kDefaultFill), eye};
}

void Renderer::BeginOpaque() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The view is left-handed (+Z ahead), so a face whose cross(b - a, c - a) points at the
  // camera winds clockwise on screen.
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_CULL_FACE);
  culling = false;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // What a mesh without normals, uvs or colours reads: facing up, uv 0, white.
  glVertexAttrib4f(1, 0.0f, 1.0f, 0.0f, 0.0f);
  glVertexAttrib4f(2, 0.0f, 0.0f, 0.0f, 1.0f);
  glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
  boundProgram = nullptr;
  boundMaterial = 0;
}

void Renderer::DrawScene(const Camera& camera, int width, int height, bool layered) {
  collector.Collect(camera, queue, height);
  // The new queue has let go of the meshes swapped out since the last frame: sweeping them
  // before drawing frees their entries for the meshes that replaced them.
  meshes.Sweep();
  UploadInstances();
  const SceneLighting light = LightingFor(camera);
  const bool stars = camera.clearFlags == CameraClearFlags::Starfield;
  // A shake moves the picture by whole pixels: the layer is drawn where the camera stands and
  // shown moved, and what is drawn over it moves with it.
  const glm::ivec2 shift(glm::round(camera.imageShift * glm::vec2(width, height)));
  const glm::mat4 shifted = glm::translate(glm::mat4(1.0f), glm::vec3(2.0f * glm::vec2(shift) / glm::vec2(width, height), 0.0f));
  const glm::mat4 viewProj = shifted * camera.CullingMatrix();
  if (layered) {
    const LayerView view{camera.CullingMatrix(), light, camera.backgroundColor, stars, width, height};
    const HeldLayer::Redraw redraw = layer.Plan(view, queue);
    DrawLayer(camera, view, redraw);
    fromBase = StartsFromBase(viewProj, shift);
    if (fromBase) {
      stats.startedFromBase = true;
      stats.uiPixelsRelaid = 0;
      for (const glm::ivec4& tiles : relaid) stats.uiPixelsRelaid += static_cast<long>(tiles.z - tiles.x) * (tiles.w - tiles.y);
      RefreshBase(redraw);
      targets.BeginSceneFromBase(frameTarget);
      for (const glm::ivec4& tiles : relaid) targets.CopyLayerColor(frameTarget, tiles);
      glBindFramebuffer(GL_FRAMEBUFFER, frameTarget);
    } else {
      baseCurrent = false;
      targets.BeginScene(frameTarget, shift, camera.backgroundColor);
    }
  } else if (stars) {
    DrawStars(camera, height, shifted);
  }
  BeginOpaque();
  DrawOpaque(camera, viewProj, light, layered ? Pieces::Others : Pieces::All);
  // Blended surfaces test against the opaque ones but do not hide each other.
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  DrawDebris(viewProj, light, camera.ProjectionMatrix()[1][1] * 0.5f * static_cast<float>(height));
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : queue.blended) {
    SetBlend(item.material->shader);
    Draw(item, viewProj, light);
  }
  glDepthMask(GL_TRUE);
  SetCulling(false);
}

// Into the layer's framebuffer: the sky and the occlusion-tested pieces, everywhere or only in
// the parts the plan names (there every piece whose box reaches the part is drawn, so what the
// changed pieces uncovered is filled in).
void Renderer::DrawLayer(const Camera& camera, const LayerView& view, HeldLayer::Redraw redraw) {
  glBindFramebuffer(GL_FRAMEBUFFER, targets.Layer());
  if (redraw == HeldLayer::Redraw::Nothing) return;
  glDepthMask(GL_TRUE);
  if (redraw == HeldLayer::Redraw::Whole) {
    stats.layerRedrawnWhole = true;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (view.stars) DrawStars(camera, view.height, glm::mat4(1.0f));
    BeginOpaque();
    DrawOpaque(camera, view.viewProj, view.light, Pieces::Held);
    return;
  }
  DrawLayerParts(camera, view);
}

// Every part is drawn with the pieces that showed before, each in a query read next frame; those
// that did not show wait, and their boxes are tested once for all parts (each within the parts
// it reaches), so the frame waits for the GPU at most once however many parts it draws.
void Renderer::DrawLayerParts(const Camera& camera, const LayerView& view) {
  occlusion.BeginFrame();
  waiting.clear();
  waitingReach.clear();
  const glm::vec3 eye = camera.transform->Position();
  const float margin = camera.nearClipPlane * 2.0f;
  glEnable(GL_SCISSOR_TEST);
  for (const ScreenRect& part : layer.Parts()) {
    ++stats.layerPartsRedrawn;
    glScissor(part.x0, part.y0, part.Width(), part.Height());
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (view.stars) DrawStars(camera, view.height, glm::mat4(1.0f));
    BeginOpaque();
    for (const DrawItem& item : queue.opaque) {
      if (item.occlusionKey == 0) continue;
      const ScreenRect box = HeldLayer::BoxRect(view.viewProj, queue.instances[item.boxInstance], frameSize.x, frameSize.y);
      // A piece whose clusters there all turn their back to the eye (a chunk on the far side), or
      // none of which reaches the part, can show nothing: it is neither drawn nor tested.
      if (!box.Overlaps(part) || ShowsNothingIn(item, view.viewProj, part, view.light.eye)) continue;
      if (occlusion.ShowedLastFrame(item.occlusionKey) || EyeInsideBox(queue.instances[item.boxInstance], eye, margin)) {
        occlusion.BeginDraw(item.occlusionKey);
        Draw(item, view.viewProj, view.light, &part);
        occlusion.EndDraw();
        continue;
      }
      const ScreenRect within = box.Intersection(part);
      const auto known = std::find(waiting.begin(), waiting.end(), &item);
      if (known == waiting.end()) {
        waiting.push_back(&item);
        waitingReach.push_back(within);
      } else {
        ScreenRect& reach = waitingReach[static_cast<std::size_t>(known - waiting.begin())];
        reach = reach.Union(within);
      }
    }
  }
  if (!waiting.empty()) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    TestBoxes(view.viewProj, &waitingReach);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      if (!occlusion.BoxShows(waiting[i]->occlusionKey)) {
        ++stats.occludedDraws;
        continue;
      }
      for (const ScreenRect& part : layer.Parts()) {
        if (!waitingReach[i].Overlaps(part)) continue;
        glScissor(part.x0, part.y0, part.Width(), part.Height());
        Draw(*waiting[i], view.viewProj, view.light, &part);
      }
    }
  }
  occlusion.EndFrame();
  glDisable(GL_SCISSOR_TEST);
}

bool Renderer::StartsFromBase(const glm::mat4& viewProj, glm::ivec2 shift) {
  if (!uiFrame.allHeld || shift != glm::ivec2(0) || !targets.UsesBase(frameTarget)) return false;
  CollectReach(viewProj);
  ui.Picture().TilesReached(reach, relaid);
  return true;
}

void Renderer::RefreshBase(HeldLayer::Redraw redraw) {
  const std::uint32_t base = targets.Base();
  std::vector<glm::ivec4>& tiles = relaidBase;
  if (!baseCurrent || redraw == HeldLayer::Redraw::Whole || uiFrame.drawnAnew) {
    targets.CopyLayerColor(base, {0, 0, frameSize.x, frameSize.y});
    ui.Picture().AllTiles(tiles);
  } else {
    changed.clear();
    if (redraw == HeldLayer::Redraw::Parts) {
      for (const ScreenRect& part : layer.Parts()) changed.push_back({part.x0, part.y0, part.x1, part.y1});
    }
    if (uiFrame.changed.z > uiFrame.changed.x && uiFrame.changed.w > uiFrame.changed.y) changed.push_back(uiFrame.changed);
    if (changed.empty()) return;
    // What changed shows the layer's new colour, and the UI's tiles there start from it too, so
    // that the picture is laid over each pixel once.
    for (const glm::ivec4& rect : changed) targets.CopyLayerColor(base, rect);
    ui.Picture().TilesReached(changed, tiles);
    for (const glm::ivec4& rect : tiles) targets.CopyLayerColor(base, rect);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, base);
  ui.Picture().LayWithin(tiles);
  baseCurrent = true;
}

void Renderer::CollectReach(const glm::mat4& viewProj) {
  reach.clear();
  const auto add = [this](const ScreenRect& r) {
    // A pixel more around: a triangle's edge may light the pixel next to its box.
    reach.push_back({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1});
  };
  const auto addItem = [&](const DrawItem& item) {
    const glm::vec3 centre = item.mesh->BoundsCenter(), extents = item.mesh->BoundsExtents();
    for (size_t i = 0; i < item.instanceCount; ++i) {
      add(HeldLayer::LocalBoxRect(viewProj, queue.instances[item.firstInstance + i], centre - extents, centre + extents,
                                  frameSize.x, frameSize.y));
    }
  };
  for (const DrawItem& item : queue.opaque) {
    if (item.occlusionKey == 0) addItem(item);
  }
  for (const DrawItem& item : queue.blended) addItem(item);
  // A debris rock is a shard about one unit across, scaled by its size.
  for (const DebrisField* field : DebrisField::Active()) {
    for (int slot = 0; slot < field->SlotCount(); ++slot) {
      if (!field->IsAlive(slot)) continue;
      const float size = field->SizeOf(slot);
      add(HeldLayer::LocalBoxRect(viewProj, glm::translate(glm::mat4(1.0f), field->PositionOf(slot)), glm::vec3(-size),
                                  glm::vec3(size), frameSize.x, frameSize.y));
    }
  }
}

void Renderer::HandOver(int triangles) {
  if (stats.triangles - trianglesHandedOver < triangles) return;
  trianglesHandedOver = stats.triangles;
  glFlush();
}

void Renderer::DrawDebris(const glm::mat4& viewProj, const SceneLighting& light, float pixelsPerUnit) {
  // Closed rocks that hide what is behind them; only their fade at the end of life blends.
  SetBlend(ShaderKind::Transparent);
  SetCulling(true);
  debris.Draw(viewProj, light, pixelsPerUnit, stats);
  HandOver(0);
  boundProgram = nullptr;
}

void Renderer::SetInterior(ShaderProgram& program, const PlanetInterior& interior) {
  const std::array<glm::vec4, PlanetInterior::kMaxLayers> tints = interior.Tints();
  const glm::vec3 tops = interior.LayerTops();
  const glm::vec4 shape = interior.Shape();
  glUniform4fv(program.Uniform("uLayerTint"), PlanetInterior::kMaxLayers, &tints[0][0]);
  glUniform3fv(program.Uniform("uLayerTop"), 1, &tops[0]);
  glUniform4fv(program.Uniform("uInterior"), 1, &shape[0]);
}

// The occlusion-tested pieces (a planet's chunks) that showed last frame are drawn in their turn;
// those hidden then wait for the rest and are drawn only where their box shows past it.
// (Drawing their depth first, to shade each pixel once, costs a software renderer more in
// triangles than it saves in pixels.)
void Renderer::DrawOpaque(const Camera& camera, const glm::mat4& viewProj, const SceneLighting& light, Pieces pieces) {
  // Without the layer's pieces there is nothing to test: the queries wait for the next pass
  // that has them.
  const bool tested = pieces != Pieces::Others;
  if (tested) occlusion.BeginFrame();
  waiting.clear();
  const glm::vec3 eye = camera.transform->Position();
  // A box the near plane cuts would hide what it bounds: from inside or next to one, it is drawn.
  const float margin = camera.nearClipPlane * 2.0f;
  for (const DrawItem& item : queue.opaque) {
    if ((item.occlusionKey != 0 && pieces == Pieces::Others) || (item.occlusionKey == 0 && pieces == Pieces::Held)) {
      continue;
    }
    if (item.occlusionKey == 0) {
      Draw(item, viewProj, light);
    } else if (occlusion.ShowedLastFrame(item.occlusionKey) || EyeInsideBox(queue.instances[item.boxInstance], eye, margin)) {
      occlusion.BeginDraw(item.occlusionKey);
      Draw(item, viewProj, light);
      occlusion.EndDraw();
    } else {
      waiting.push_back(&item);
    }
  }
  if (!waiting.empty()) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    TestBoxes(viewProj);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (const DrawItem* item : waiting) {
      if (occlusion.BoxShows(item->occlusionKey)) {
        Draw(*item, viewProj, light);
      } else {
        ++stats.occludedDraws;
      }
    }
  }
  if (tested) occlusion.EndFrame();
}

// Every waiting item's box against the depth drawn so far, writing nothing (the colour is already
// masked): front and back faces both, so a box seen from inside still counts.
void Renderer::TestBoxes(const glm::mat4& viewProj, const std::vector<ScreenRect>* within) {
  const GpuMesh* gpu = meshes.Get(boxMesh);
  if (!gpu || !unlit.IsValid()) return;
  glDepthMask(GL_FALSE);
  SetCulling(false);
  glUseProgram(unlit.Id());
  glUniformMatrix4fv(unlit.Uniform("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  boundProgram = &unlit;
  boundMaterial = 0;
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    const DrawItem* item = waiting[i];
    if (within) {
      const ScreenRect& r = (*within)[i];
      glScissor(r.x0, r.y0, r.Width(), r.Height());
    }
    for (GLuint column = 0; column < 4; ++column) {
      glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            reinterpret_cast<const void*>(item->boxInstance * sizeof(glm::mat4) + column * sizeof(glm::vec4)));
    }
    occlusion.BeginBox(item->occlusionKey);
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr, 1);
    occlusion.EndBox();
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

bool Renderer::EyeInsideBox(const glm::mat4& box, const glm::vec3& eye, float margin) {
  // The box is the unit cube placed by `box`; the eye in its frame, the margin scaled per axis.
  const glm::vec3 local = glm::vec3(glm::inverse(box) * glm::vec4(eye, 1.0f));
  const glm::vec3 size(glm::length(glm::vec3(box[0])), glm::length(glm::vec3(box[1])), glm::length(glm::vec3(box[2])));
  return glm::all(glm::lessThanEqual(glm::abs(local), glm::vec3(0.5f) + margin / glm::max(size, glm::vec3(1e-6f))));
}

void Renderer::Draw(const DrawItem& item, const glm::mat4& viewProj, const SceneLighting& light, const ScreenRect* part) {
  const GpuMesh* gpu = meshes.Get(item.mesh);
  ShaderProgram& program = ProgramFor(item.material->shader);
  if (!gpu || !program.IsValid() || item.instanceCount == 0) return;
  const Material& m = *item.material;
  if (boundProgram != &program) {
    boundProgram = &program;
    boundMaterial = 0;
    glUseProgram(program.Id());
    light.SetUniforms(program, viewProj);
    glUniform1i(program.Uniform("uMainTex"), 0);
  }
  if (boundMaterial != m.Id()) {
    boundMaterial = m.Id();
    const glm::vec2 scale = m.GetTextureScale(Material::kMainTex);
    const glm::vec2 offset = m.GetTextureOffset(Material::kMainTex);
    glUniform4f(program.Uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform4f(program.Uniform("uTexST"), scale.x, scale.y, offset.x, offset.y);
    glUniform1f(program.Uniform("uTriplanarScale"), m.triplanarScale);
    if (&program == &triplanar) SetInterior(program, m.interior);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(m.mainTexture));
  }
  SetCulling(m.CullsBackFaces());
  glBindVertexArray(gpu->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<const void*>(item.firstInstance * sizeof(glm::mat4) + column * sizeof(glm::vec4)));
  }
  const auto count = static_cast<GLsizei>(item.instanceCount);
  const Mesh& mesh = *item.mesh;
  if (count == 1 && !mesh.clusters.empty() && static_cast<int>(mesh.indices.size()) == gpu->indexCount &&
      mesh.ClustersFit()) {
    DrawClusters(mesh, *gpu, queue.instances[item.firstInstance], viewProj, part,
                 m.CullsBackFaces() ? &light.eye : nullptr);
  } else {
    glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr, count);
    ++stats.sceneDrawCalls;
    stats.triangles += gpu->indexCount / 3 * count;
  }
  HandOver(kTrianglesPerHandOver);
  glBindVertexArray(0);
  stats.instances += count;
}

bool Renderer::ClusterLeftOut(const MeshCluster& cluster, bool conesHold, const glm::vec3& localEye,
                              const glm::mat4& world, const glm::mat4& viewProj, const ScreenRect* part) const {
  const glm::vec3 centre = 0.5f * (cluster.boundsMin + cluster.boundsMax);
  const float radius = 0.5f * glm::length(cluster.boundsMax - cluster.boundsMin);
  if (conesHold && cluster.cone.FacesAwayFrom(localEye, centre, radius)) return true;
  return part && !HeldLayer::LocalBoxRect(viewProj, world, cluster.boundsMin, cluster.boundsMax, frameSize.x, frameSize.y)
                      .Overlaps(*part);
}

bool Renderer::ShowsNothingIn(const DrawItem& item, const glm::mat4& viewProj, const ScreenRect& part,
                              const glm::vec3& eye) const {
  const Mesh& mesh = *item.mesh;
  const glm::mat4& world = queue.instances[item.firstInstance];
  if (item.instanceCount != 1 || mesh.clusters.empty() || !mesh.ClustersFit() || !item.material->CullsBackFaces() ||
      !NormalCone::KeptBy(world)) {
    return false;
  }
  const glm::vec3 localEye(glm::inverse(world) * glm::vec4(eye, 1.0f));
  return std::all_of(mesh.clusters.begin(), mesh.clusters.end(), [&](const MeshCluster& cluster) {
    return ClusterLeftOut(cluster, true, localEye, world, viewProj, &part);
  });
}

// Where the eye sees only back faces of a cluster (`eye` given: they are culled), or the
// cluster does not reach the part, it is left out; neighbouring clusters drawn are drawn by one
// call.
void Renderer::DrawClusters(const Mesh& mesh, const GpuMesh& gpu, const glm::mat4& world, const glm::mat4& viewProj,
                            const ScreenRect* part, const glm::vec3* eye) {
  const bool conesHold = eye && NormalCone::KeptBy(world);
  const glm::vec3 localEye = conesHold ? glm::vec3(glm::inverse(world) * glm::vec4(*eye, 1.0f)) : glm::vec3(0.0f);
  const std::uintptr_t indexSize = gpu.indexType == GL_UNSIGNED_SHORT ? 2 : 4;
  // A few triangles left out between two runs are drawn after all: another call costs more.
  // Fewer in a part, where what is left out lies off it and the triangles are what it costs.
  const std::uint32_t bridgedIndices = part ? 3 * 32 : 3 * 256;
  std::uint32_t first = 0, length = 0, skipped = 0;
  auto flush = [&] {
    if (length == 0) return;
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(length), gpu.indexType,
                            reinterpret_cast<const void*>(first * indexSize), 1);
    ++stats.sceneDrawCalls;
    stats.triangles += static_cast<int>(length / 3);
    length = 0;
  };
  for (const MeshCluster& cluster : mesh.clusters) {
    if (ClusterLeftOut(cluster, conesHold, localEye, world, viewProj, part)) {
      skipped += cluster.indexCount;
      continue;
    }
    if (length > 0 && skipped <= bridgedIndices) {
      length += skipped;
    } else {
      flush();
      first = cluster.firstIndex;
    }
    length += cluster.indexCount;
    skipped = 0;
  }
  flush();
}

}  // namespace engine
