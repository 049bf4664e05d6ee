/*
 * Runs both overloads through the same steps on a TemplateInstantiator: build the tree inactive,
 * place the root, then activate, so that an Awake already sees the final placement.
 */
#include "engine/resources/Instantiate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/TemplateInstantiator.h"

namespace engine {
namespace {

bool Present(const std::shared_ptr<const Template>& source) {
  if (source) return true;
  Log::Error("Instantiate: the template is null (it did not load)");
  return false;
}

}  // namespace

GameObject* Instantiate(const std::shared_ptr<const Template>& source, Transform* parent, bool worldPositionStays) {
  if (!Present(source)) return nullptr;
  TemplateInstantiator builder(*source);
  // To keep the world placement, the tree is first built without a parent, where local and world
  // placement agree, and then moved under it.
  const bool reparent = parent && worldPositionStays;
  builder.Build(reparent ? nullptr : parent, false);
  GameObject* root = builder.TopLevel().front().Get();
  if (reparent) root->transform->SetParent(parent, true);
  builder.Activate();
  // Asked again through the Ref, since an Awake run by Activate may have destroyed the root.
  return builder.TopLevel().front().Get();
}

GameObject* Instantiate(const std::shared_ptr<const Template>& source, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
  if (!Present(source)) return nullptr;
  TemplateInstantiator builder(*source);
  builder.Build(parent, false);
  GameObject* root = builder.TopLevel().front().Get();
  root->transform->SetPosition(position);
  root->transform->SetRotation(rotation);
  builder.Activate();
  return builder.TopLevel().front().Get();
}

}  // namespace engine
