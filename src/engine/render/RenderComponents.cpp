/*
 * Binds the names used in template data to members of the rendering components.
 * RegisterRenderComponents is the one entry point and passes the same registry through cameras,
 * lights and the material-drawing renderers. Plain values are bound by member pointer, while
 * masks, materials and meshes go through codecs and enums through name tables. The quoted names
 * are separate from the C++ names: a member can be renamed freely, but changing its string breaks
 * templates that use it.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialCodec.h"
#include "engine/render/MeshCodec.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/LayerMaskCodec.h"

namespace engine {
namespace {

// The clearFlags texts map to enum values, so a new CameraClearFlags value needs an entry here
// before data can name it.
void RegisterCamera(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("aspect", &Camera::aspect)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Enum("clearFlags", &Camera::clearFlags,
            {{"Starfield", CameraClearFlags::Starfield}, {"SolidColor", CameraClearFlags::SolidColor}})
      .Field("cullingMask", &Camera::cullingMask, LayerMaskCodec{})
      .Field("depth", &Camera::depth);
}

// sharedMaterial is registered once, on RenderComponent; the three renderers name that class as
// their base instead of listing the field again.
void RegisterRenderers(ComponentRegistry& registry) {
  registry.Register<RenderComponent>("RenderComponent").Field("sharedMaterial", &RenderComponent::sharedMaterial,
                                                              MaterialCodec{});
  registry.Register<MeshRenderer, RenderComponent>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh, MeshCodec{});
  // "width" and "color" set both ends; the per-end fields, declared after them, refine one end.
  registry.Register<LineRenderer, RenderComponent>("LineRenderer")
      .Field("width", &LineRenderer::SetWidth)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("color", &LineRenderer::SetColor)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Enum("textureMode", &LineRenderer::textureMode,
            {{"Stretch", LineTextureMode::Stretch}, {"Tile", LineTextureMode::Tile}})
      .Field("positions", &LineRenderer::SetPositions);
  // Unlike LineRenderer, size and colour have no shorthand that sets both ends, so each end is
  // given by its own field.
  registry.Register<ParticleBurst, RenderComponent>("ParticleBurst")
      .Field("count", &ParticleBurst::count)
      .Field("speed", &ParticleBurst::speed)
      .Field("lifetime", &ParticleBurst::lifetime)
      .Field("startSize", &ParticleBurst::startSize)
      .Field("endSize", &ParticleBurst::endSize)
      .Field("startColor", &ParticleBurst::startColor)
      .Field("endColor", &ParticleBurst::endColor)
      .Field("coneAngle", &ParticleBurst::coneAngle)
      .Field("gravity", &ParticleBurst::gravity)
      .Field("useUnscaledTime", &ParticleBurst::useUnscaledTime);
}

}  // namespace

// Light is registered here directly because it needs no codec or enum table and does not derive
// from RenderComponent in its registration.
void RegisterRenderComponents(ComponentRegistry& registry) {
  RegisterCamera(registry);
  registry.Register<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambientColor", &Light::ambientColor)
      .Field("fillIntensity", &Light::fillIntensity);
  RegisterRenderers(registry);
}

}  // namespace engine
