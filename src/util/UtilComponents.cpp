/*
 * Fills the component registry with one entry per type and chains onto each the members that can
 * be set by name. The strings are separate from the C++ identifiers, so renaming a member leaves
 * its string unchanged.
 */
#include "util/UtilComponents.h"

#include "game/CameraCtl.h"
#include "game/JoystickCamera.h"
#include "util/NavMeshAgent.h"
#include "util/UVAnimationBase.h"
#include "util/UVAnimation_LineRenderer.h"
#include "util/UVAnimation_MeshRenderer.h"

void RegisterCameraAndToolComponents(engine::ComponentRegistry& registry) {
  registry.Register<CameraCtl>("CameraCtl")
      .Field("target", &CameraCtl::target)
      .Field("speed", &CameraCtl::speed)
      .Field("nearest", &CameraCtl::nearest)
      .Field("farthest", &CameraCtl::farthest);
  registry.Register<JoystickCamera>("JoystickCamera")
      .Field("dragOff", &JoystickCamera::dragOff)
      .Field("zoomOff", &JoystickCamera::zoomOff);
  // Registered ahead of the two scrollers, which name it as their second template argument and
  // list just the field they add.
  registry.Register<UVAnimationBase>("UVAnimationBase")
      .Field("offsetSpeed", &UVAnimationBase::offsetSpeed)
      .Enum("uvTarget", &UVAnimationBase::uvTarget, {{"X", UVTarget::X}, {"Y", UVTarget::Y}, {"All", UVTarget::All}});
  registry.Register<UVAnimation_LineRenderer, UVAnimationBase>("UVAnimation_LineRenderer")
      .Field("lineRenderer", &UVAnimation_LineRenderer::lineRenderer);
  registry.Register<UVAnimation_MeshRenderer, UVAnimationBase>("UVAnimation_MeshRenderer")
      .Field("meshRenderer", &UVAnimation_MeshRenderer::meshRenderer);
  registry.Register<NavMeshAgent>("NavMeshAgent").Field("destination", &NavMeshAgent::destination);
}
