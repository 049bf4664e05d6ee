/*
 * Picks a time-stamped file name that is still free, has the platform write the picture there and
 * shows the outcome in a tip.
 */
#include "game/PhotoTaker.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "ui/PopupBoxManager.h"

namespace {

// Photos taken within one second get numbered names; a burst beyond this is refused.
constexpr int kNamesPerSecond = 100;

}  // namespace

std::optional<std::filesystem::path> PhotoTaker::NextFile(const std::filesystem::path& dataDir, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  if (std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) return std::nullopt;
  const std::filesystem::path folder = dataDir / "photos";
  for (int n = 1; n <= kNamesPerSecond; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    std::filesystem::path file = folder / ("crater-" + std::string(stamp) + suffix + ".png");
    // The error_code overload does not throw; a name whose check fails is passed over like a taken
    // one, while a folder that does not exist yet leaves the first name free.
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error) return file;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> PhotoTaker::Take() {
  engine::Application* app = engine::Application::Current();
  engine::Platform* platform = app ? app->GetPlatform() : nullptr;
  const std::optional<std::filesystem::path> file =
      app ? NextFile(app->DataDir(), std::time(nullptr)) : std::nullopt;
  // Without an app both platform and file are empty, so this one test covers every failure, and
  // SavePicture runs only with a name in hand.
  if (!platform || !file || !platform->SavePicture(*file)) {
    engine::Log::Warning("PhotoTaker: the photo could not be saved");
    PopupBoxManager::ShowTip("照片保存失败");
    return std::nullopt;
  }
  PopupBoxManager::ShowTip("照片已保存到 " + file->string());
  return file;
}
