// The advert result messages ("<position>|<code>", one a line) as the host activity sends them
// to the game's bridge object, after adverts were asked for the way the game asks.
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/sdk/Activity.h"
#include "entries/FuzzEntry.h"
#include "entries/ScratchAssets.h"
#include "platform/DesktopActivity.h"
#include "sdk/AdTrigger.h"
#include "sdk/SdkManager.h"

namespace crater_fuzz {

bool FeedAdResult(FuzzInput input) {
  ScratchAssets data;
  engine::Application::Options options;
  options.dataDir = data.Root();
  engine::Application app(options);
  platform::DesktopActivity activity(data.Root(), platform::AdOutcome::Grant);
  engine::Activity::SetCurrent(&activity);
  int results = 0;
  SdkManager::ShowAD(SdkManager::GetAdTriggerName(AdTrigger::WeaponLevelUp, 4), [&](bool) { ++results; });
  SdkManager::ShowAD(SdkManager::GetAdTriggerName(AdTrigger::WeaponLevelUp, 5), [&](bool) { ++results; });
  app.Step(1.0f / 60.0f);

  const std::string_view text = AsText(input);
  int messages = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    engine::Scene::Current().SendMessageTo("TavoSdkUtil", "OnAdCallback", text.substr(start, end - start));
    ++messages;
    start = end + 1;
  }
  engine::Activity::SetCurrent(nullptr);
  FuzzCheck(results <= 2 + messages, "an advert result reached more than one callback");
  // The bridge takes any message: one for no advert asked for is dropped.
  return true;
}

}  // namespace crater_fuzz
