// Asset files as the resource loader meets them: templates (several files that embed each other),
// materials, animator controllers, and the PNG, WAV and font files read through the engine's
// texture, sound and font wrappers.
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerJson.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/EngineComponents.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/Font.h"
#include "entries/AssetBundle.h"
#include "entries/FuzzEntry.h"
#include "entries/ScratchAssets.h"
#include "game/GameComponents.h"
#include "platform/SdlMixerAudio.h"

namespace crater_fuzz {
namespace {

void WriteBundle(const ScratchAssets& assets, FuzzInput input, std::string_view firstName) {
  for (const AssetBundle::File& file : AssetBundle::Split(AsText(input), firstName)) assets.Write(file.name, file.text);
}

std::ptrdiff_t OpenFileCount() {
  std::error_code ec;
  std::filesystem::directory_iterator fds("/proc/self/fd", ec);
  return ec ? -1 : std::distance(fds, std::filesystem::directory_iterator());
}

// Every class and state behaviour the game's own templates may name.
void RegisterEverything() {
  engine::RegisterEngineComponents(engine::ComponentRegistry::Instance());
  RegisterGameComponents(engine::ComponentRegistry::Instance());
}

}  // namespace

bool FeedTemplates(FuzzInput input) {
  RegisterEverything();
  ScratchAssets assets(ScratchAssets::Behind::ShippedAssets);
  WriteBundle(assets, input, "Prefab/Fuzz.prefab");
  return engine::Resources::Load<engine::Template>("Prefab/Fuzz") != nullptr;
}

bool FeedMaterials(FuzzInput input) {
  ScratchAssets assets(ScratchAssets::Behind::ShippedAssets);
  WriteBundle(assets, input, "Material/Fuzz.mat");
  std::shared_ptr<engine::Material> material = engine::Resources::Load<engine::Material>("Material/Fuzz");
  if (!material) return false;
  std::shared_ptr<engine::Material> copy = material->Clone();
  FuzzCheck(copy->GetTextureScale(engine::Material::kMainTex) == material->GetTextureScale(engine::Material::kMainTex),
            "a material's copy has another texture scale");
  return true;
}

// The controller is read, then played for a second of frames with every trigger pulled in turn.
bool FeedAnimatorControllers(FuzzInput input) {
  RegisterEverything();
  std::shared_ptr<const engine::AnimatorController> controller = engine::ParseAnimatorControllerText(
      AsText(input), engine::StateBehaviourRegistry::Instance().Lookup(), "fuzz animator controller");
  if (!controller) return false;
  ScratchAssets data;
  engine::Application::Options options;
  options.dataDir = data.Root();
  engine::Application app(options);
  engine::GameObject* object = engine::GameObject::Create("Fuzz");
  engine::GameObject::Create("Bg", object->transform);
  auto* animator = object->AddComponent<engine::Animator>();
  animator->controller = controller;
  for (int frame = 0; frame < 30; ++frame) {
    if (!controller->triggers.empty()) animator->SetTrigger(controller->triggers[frame % controller->triggers.size()]);
    app.Step(1.0f / 30.0f);
  }
  (void)animator->GetCurrentStateInfo();
  return true;
}

bool FeedPng(FuzzInput input) {
  ScratchAssets assets;
  assets.Write("Texture/Fuzz.png", input);
  std::shared_ptr<engine::Texture2D> texture = engine::Resources::Load<engine::Texture2D>("Texture/Fuzz");
  if (!texture) return false;
  FuzzCheck(texture->width > 0 && texture->height > 0 &&
                texture->pixels.size() == static_cast<std::size_t>(texture->width) * texture->height * 4,
            "a loaded texture's pixels do not match its size");
  return true;
}

// The clip is decoded the way the game plays it: by the mixer backend on first play. Decoding,
// whether it works or not, leaves no file open.
bool FeedWav(FuzzInput input) {
  ScratchAssets assets;
  assets.Write("Sound/Fuzz.wav", input);
  std::shared_ptr<engine::AudioClip> clip = engine::Resources::Load<engine::AudioClip>("Sound/Fuzz");
  FuzzCheck(clip != nullptr, "a sound file was not found");
  std::unique_ptr<platform::SdlMixerAudio> audio = platform::SdlMixerAudio::Open();
  const std::ptrdiff_t filesOpen = OpenFileCount();
  const engine::AudioBackend::Voice voice = audio->Play(*clip, false, 1.0f);
  (void)audio->IsPlaying(voice);
  audio->Stop(voice);
  FuzzCheck(OpenFileCount() == filesOpen, "decoding a sound left a file open");
  // Without a sound device nothing is decoded, so nothing is refused.
  return audio->Muted() || voice != 0;
}

bool FeedFont(FuzzInput input) {
  ScratchAssets assets;
  assets.Write("Font/Fuzz.ttf", input);
  std::shared_ptr<engine::Font> font = engine::Resources::Load<engine::Font>("Font/Fuzz");
  if (!font) return false;
  (void)font->FamilyName();
  for (int pixelSize : {1, 16, 64}) {
    (void)font->GetMetrics(pixelSize);
    for (char32_t codepoint : {U'A', U' ', U'\u4e2d', U'\ufffd'}) (void)font->GetGlyph(codepoint, pixelSize);
  }
  return true;
}

}  // namespace crater_fuzz
