#include "crater/SoakPlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "crater/MemoryReport.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/BattleProbe.h"
#include "game/GameConfig.h"
#include "platform/SdlPlatform.h"
#include "screens/BattleLink.h"
#include "screens/UIHeavenlyBodyView.h"
#include "screens/UILevelUpView.h"
#include "screens/UILoadingView.h"
#include "screens/UIMainView.h"
#include "screens/UIResetView.h"
#include "ui/UIManager.h"
#include "util/PoolManager.h"
#include "voxel/VoxelVolume.h"

namespace crater {
namespace {

// More objects than this held by the pool at once means it is not reusing what it parked: a
// round of the busiest weapons with their bullets and effects stays well below it.
constexpr int kMaxPooled = 1500;
constexpr double kLoadSeconds = 120.0;   // for a planet to load or reset
constexpr double kViewSeconds = 3.0;     // for a screen to open
constexpr double kReachSeconds = 3.0;    // for a widget to come within a touch's reach
constexpr double kReportSeconds = 60.0;  // between two memory lines
// After play stops: every weapon has landed and every parked object outstayed the pool's
// release time, so the pool holds nothing.
constexpr double kWindDownSeconds = GameConfig::PoolReleaseTime + 15.0;
constexpr float kDiscShare = 0.8f;  // taps land this far out from the planet's middle, at most

struct Weighted {
  int weight;
  const char* name;
};
// How often a player does each thing, in the order of SoakPlay::Action.
constexpr std::array<Weighted, 9> kActions{{
    {8, "group"}, {16, "weapon"}, {30, "tap"}, {14, "hold"}, {8, "speed"},
    {3, "switch"}, {5, "reset"}, {4, "level up"}, {12, "idle"},
}};

UIMainView* MainView() { return UIManager::getInstance().GetView<UIMainView>(); }

int CurrentPlanetId() {
  const std::shared_ptr<HeavenlyBodyData> planet = BattleLink::Current()->CurrentHeavenlyBody();
  return planet && planet->HeavenlyBodyDataTemp() ? planet->HeavenlyBodyDataTemp()->DataTemp()->ID : 0;
}

std::string Megabytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

SoakPlay::SoakPlay(engine::Application& application, platform::SdlPlatform& sdl, Options soakOptions)
    : app(application), platform(sdl), options(soakOptions), random(soakOptions.seed) {
  // Real time follows the simulated frames from here on, so cooldowns and adverts last what
  // they would in play however fast the frames go.
  clock = engine::Time::RealtimeSinceStartup();
  engine::Time::SetRealtimeSource([this] { return clock; });
}

SoakPlay::~SoakPlay() { engine::Time::SetRealtimeSource(nullptr); }

int SoakPlay::Run() {
  if (!WaitForPlanet("start")) return 1;
  if (!MainView()) {
    Fail("the main view is not open");
    return 1;
  }
  CheckVoxels("start");
  const double start = clock;
  nextReport = clock;
  int total = 0;
  for (const Weighted& action : kActions) total += action.weight;
  while (clock - start < options.gameSeconds) {
    int pick = Below(total);
    int index = 0;
    while (pick >= kActions[static_cast<std::size_t>(index)].weight) pick -= kActions[static_cast<std::size_t>(index++)].weight;
    Act(static_cast<Action>(index));
  }
  const double played = clock - start;
  WindDown();

  std::string done;
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    done += (i ? ", " : "") + std::to_string(actions[i]) + " " + kActions[i].name;
  }
  engine::Log::Info("Soak: " + std::to_string(static_cast<int>(played)) + " s of play (seed " +
                    std::to_string(options.seed) + "): " + done + "; " + std::to_string(missedPresses) +
                    " presses found their widget hidden or off the screen");
  engine::Log::Info("Soak: pool held at most " + std::to_string(poolPeak) + " objects (bound " +
                    std::to_string(kMaxPooled) + "), " + std::to_string(PoolManager::Instance().HeldCount()) +
                    " after the wind-down; " + std::to_string(PoolManager::Instance().CreatedCount()) + " made in all");
  engine::Log::Info("Soak: " + std::to_string(voxelChecks) + " planet loads and resets checked (" +
                    std::to_string(voxelChecksSkipped) + " skipped: a strike landed first)");
  engine::Log::Info("Soak: " + std::to_string(failures.size()) + " failures");
  return failures.empty() ? 0 : 1;
}

void SoakPlay::Act(Action action) {
  ++actions[static_cast<int>(action)];
  switch (action) {
    case Action::Group: PickGroup(); break;
    case Action::Weapon: PickWeapon(); break;
    case Action::Tap: TapPlanet(); break;
    case Action::Hold: HoldPlanet(); break;
    case Action::Speed: ChangeSpeed(); break;
    case Action::Switch: SwitchPlanet(); break;
    case Action::Reset: ResetPlanet(); break;
    case Action::LevelUp: LevelUp(); break;
    case Action::Idle: Run(Uniform(0.5, 4.0)); break;
    case Action::Count: break;
  }
}

void SoakPlay::PickGroup() {
  UIMainView* view = MainView();
  if (!view || view->WeaponGroups()->DataTotal() == 0) return;
  UIItemWeaponType* tab = view->WeaponGroups()->GetItem(Below(view->WeaponGroups()->DataTotal()));
  if (tab) Press(tab->btnClick.Get());
  Run(1.0);  // the group's weapons slide in
}

void SoakPlay::PickWeapon() {
  UIMainView* view = MainView();
  if (!view || view->Weapons()->DataTotal() == 0) return;
  UIItemWeapon* button = view->Weapons()->GetItem(Below(view->Weapons()->DataTotal()));
  if (button) Press(button->btnSelect.Get());
  Run(0.2);
}

void SoakPlay::TapPlanet() {
  const glm::vec2 point = PlanetPoint();
  PutFinger(point, engine::TouchPhase::Began);
  PutFinger(point, engine::TouchPhase::Ended);
  Run(Uniform(0.2, 2.0));
}

// Held and swayed round a point, as a finger steering a press weapon or a beam.
void SoakPlay::HoldPlanet() {
  const glm::vec2 point = PlanetPoint();
  const int frames = std::max(2, static_cast<int>(Uniform(0.5, 3.0) / options.frameSeconds));
  const float reach = 0.1f * discRadius;
  for (int frame = 0; frame <= frames; ++frame) {
    const float turn = 2.0f * std::numbers::pi_v<float> * static_cast<float>(frame) / static_cast<float>(frames);
    const engine::TouchPhase phase =
        frame == 0 ? engine::TouchPhase::Began : (frame == frames ? engine::TouchPhase::Ended : engine::TouchPhase::Moved);
    PutFinger(point + reach * glm::vec2(std::sin(turn), std::cos(turn) - 1.0f), phase);
  }
  Run(Uniform(0.2, 1.0));
}

void SoakPlay::ChangeSpeed() {
  UIMainView* view = MainView();
  if (!view) return;
  const std::array<engine::Component*, 3> buttons{view->btnPause.Get(), view->btnSlowDown.Get(), view->btnQuicken.Get()};
  Press(buttons[static_cast<std::size_t>(Below(3))]);
  Run(0.3);
}

// Opens planet selection and picks a row; the current planet's row closes the view again.
void SoakPlay::SwitchPlanet() {
  UIMainView* view = MainView();
  if (!view || !Press(view->btnHeavenlyBody.Get())) return;
  UIManager& ui = UIManager::getInstance();
  if (!RunUntil([&] { return ui.IsOpenView<UIHeavenlyBodyView>(); }, kViewSeconds)) return;
  Run(0.5);  // the view's opening
  UIHeavenlyBodyView* planets = ui.GetView<UIHeavenlyBodyView>();
  const int rows = planets->List()->DataTotal();
  UIItemHeavenlyBody* row = rows > 0 ? planets->List()->GetItem(Below(rows)) : nullptr;
  const int before = CurrentPlanetId();
  if (row) Press(row->btnSelect.Get());
  // Another planet's row covers the screen while that planet loads.
  if (RunUntil([&] { return ui.IsOpenView<UILoadingView>() || CurrentPlanetId() != before; }, 1.0)) {
    if (WaitForPlanet("switch")) CheckVoxels("switch");
    return;
  }
  if (ui.IsOpenView<UIHeavenlyBodyView>()) Press(planets->btnClose.Get());
  Run(0.5);
}

// Confirms the reset nine times in ten; the planet must come back with the intact planet's memory.
void SoakPlay::ResetPlanet() {
  UIMainView* view = MainView();
  if (!view || !Press(view->btnReset.Get())) return;
  UIManager& ui = UIManager::getInstance();
  if (!RunUntil([&] { return ui.IsOpenView<UIResetView>(); }, kViewSeconds)) return;
  Run(0.5);
  UIResetView* reset = ui.GetView<UIResetView>();
  const bool yes = Below(10) != 0;
  if (!Press(yes ? reset->btnYes.Get() : reset->btnNo.Get())) return;
  Run(0.5);
  if (yes && WaitForPlanet("reset")) CheckVoxels("reset");
}

// Opens the level-up view, watches the advert for a row's level and closes the view.
void SoakPlay::LevelUp() {
  UIMainView* view = MainView();
  if (!view || !Press(view->btnLevelUp.Get())) return;
  UIManager& ui = UIManager::getInstance();
  if (!RunUntil([&] { return ui.IsOpenView<UILevelUpView>(); }, kViewSeconds)) return;
  Run(0.5);
  UILevelUpView* levels = ui.GetView<UILevelUpView>();
  const int rows = levels->List()->DataTotal();
  UIItemLevelUp* row = rows > 0 ? levels->List()->GetItem(Below(std::min(rows, 3))) : nullptr;
  if (row && Press(row->btnLevelUp.Get())) Run(5.0);  // the simulated advert plays
  if (ui.IsOpenView<UILevelUpView>()) Press(levels->btnClose.Get());
  Run(0.5);
}

// Back to normal speed through the speed buttons, then no more touches: everything lands, and
// the pool releases what it parked.
void SoakPlay::WindDown() {
  UIManager& ui = UIManager::getInstance();
  for (UIViewBase* open : ui.OpenViews()) {
    if (open != MainView()) ui.DoClose(open->ViewName());
  }
  Run(1.0);
  if (UIMainView* view = MainView(); view && view->CurrentGameState() != GameState::None) {
    const GameState state = view->CurrentGameState();
    Press(state == GameState::Pause ? view->btnPause.Get()
                                    : (state == GameState::Add ? view->btnQuicken.Get() : view->btnSlowDown.Get()));
  }
  if (engine::Time::TimeScale() != 1.0f) Fail("the speed buttons did not bring back normal speed");
  Run(kWindDownSeconds);
  CheckPool();
  engine::Log::Info("Soak: memory after the wind-down: " + MemoryReport::Take(&platform.GetRenderer()).Describe());
  if (const int held = PoolManager::Instance().HeldCount(); held > 0) {
    std::string names;
    for (const auto& [name, count] : PoolManager::Instance().HeldByName()) {
      names += " " + name + "=" + std::to_string(count);
    }
    Fail("the pool still holds " + std::to_string(held) + " objects " + std::to_string(static_cast<int>(kWindDownSeconds)) +
         " s after play stopped:" + names);
  }
}

// Waits until a touch at the widget's middle would reach it (its view has finished opening, it
// has slid into place), then taps there; a widget out of reach after a while is a missed press.
bool SoakPlay::Press(engine::Component* widget) {
  const engine::Ref<engine::Component> target(widget);
  glm::vec2 point(0.0f);
  if (!RunUntil([&] { return Reachable(target.Get(), point); }, kReachSeconds)) {
    ++missedPresses;
    return false;
  }
  PutFinger(point, engine::TouchPhase::Began);
  PutFinger(point, engine::TouchPhase::Ended);
  return true;
}

bool SoakPlay::Reachable(engine::Component* widget, glm::vec2& point) {
  auto* rect = widget ? dynamic_cast<engine::RectTransform*>(widget->transform) : nullptr;
  if (!rect || !widget->gameObject->ActiveInHierarchy()) return false;
  point = rect->GetScreenRect().Center();
  if (point.x < 0.0f || point.y < 0.0f || point.x >= static_cast<float>(engine::Screen::Width()) ||
      point.y >= static_cast<float>(engine::Screen::Height())) {
    return false;
  }
  const engine::EventSystem* events = engine::EventSystem::Current();
  const engine::GameObject* hit = events ? events->RaycastObject(point) : nullptr;
  for (const engine::Transform* t = hit ? hit->transform : nullptr; t; t = t->Parent()) {
    if (t == widget->transform) return true;
  }
  return false;
}

// One frame with the finger's event, sent through the platform as the device sends it.
void SoakPlay::PutFinger(glm::vec2 position, engine::TouchPhase phase) {
  platform.QueueTouch(0, position, phase);
  Frame();
}

glm::vec2 SoakPlay::PlanetPoint() {
  const float angle = static_cast<float>(Uniform(0.0, 2.0 * std::numbers::pi));
  const float distance = kDiscShare * discRadius * static_cast<float>(std::sqrt(Uniform(0.0, 1.0)));
  return ScreenCentre() + distance * glm::vec2(std::cos(angle), std::sin(angle));
}

bool SoakPlay::WaitForPlanet(const char* after) {
  UIManager& ui = UIManager::getInstance();
  const bool loaded = RunUntil(
      [&] { return !ui.IsOpenView<UILoadingView>() && BattleProbe::PlanetLoaded(ScreenCentre()); }, kLoadSeconds);
  if (!loaded) {
    Fail(std::string("the planet did not load within ") + std::to_string(static_cast<int>(kLoadSeconds)) + " s after the " + after);
    return false;
  }
  discRadius = BattleProbe::DiscRadius(ScreenCentre(), 0.5f * static_cast<float>(engine::Screen::Width()));
  return true;
}

// Right after a load or reset the planet's chunks hold the intact planet's arrays and no more;
// the first load of each planet sets its level.
void SoakPlay::CheckVoxels(const char* after) {
  voxel::VoxelVolume* planet = BattleProbe::PlanetVolume();
  if (!planet) {
    Fail(std::string("no planet after the ") + after);
    return;
  }
  const voxel::Volume& samples = planet->Volume().Samples();
  if (samples.ModifiedChunkCount() > 0) {
    ++voxelChecksSkipped;
    return;
  }
  ++voxelChecks;
  const std::size_t held = samples.ChunkArrayBytes();
  const auto [level, first] = intactBytes.emplace(CurrentPlanetId(), held);
  if (held != level->second) {
    Fail(std::string("after the ") + after + " planet " + std::to_string(level->first) + " holds " + Megabytes(held) +
         " of sample arrays, its intact level is " + Megabytes(level->second));
  }
  if (samples.Blocks().Bytes() > samples.Blocks().CapacityBytes()) {
    Fail(std::string("after the ") + after + " the sample reserve holds " + Megabytes(samples.Blocks().Bytes()) +
         ", more than its capacity " + Megabytes(samples.Blocks().CapacityBytes()));
  }
  if (!first) return;
  engine::Log::Info("Soak: planet " + std::to_string(level->first) + " intact: " + Megabytes(held) +
                    " of sample arrays, reserve " + Megabytes(samples.Blocks().Bytes()));
}

void SoakPlay::CheckPool() {
  const int held = PoolManager::Instance().HeldCount();
  if (held > kMaxPooled && poolPeak <= kMaxPooled) {
    Fail("the pool holds " + std::to_string(held) + " objects, more than " + std::to_string(kMaxPooled));
  }
  poolPeak = std::max(poolPeak, held);
}

void SoakPlay::Fail(const std::string& what) {
  engine::Log::Error("Soak: " + what);
  failures.push_back(what);
}

void SoakPlay::Frame() {
  clock += options.frameSeconds;
  app.Step(options.frameSeconds);
  CheckPool();
  if (clock >= nextReport) {
    engine::Log::Info("Soak: memory at " + std::to_string(static_cast<int>(clock)) +
                      " s: " + MemoryReport::Take(&platform.GetRenderer()).Describe());
    nextReport = clock + kReportSeconds;
  }
}

void SoakPlay::Run(double seconds) {
  const double until = clock + seconds;
  while (clock < until) Frame();
}

bool SoakPlay::RunUntil(const std::function<bool()>& done, double seconds) {
  const double until = clock + seconds;
  while (!done() && clock < until) Frame();
  return done();
}

glm::vec2 SoakPlay::ScreenCentre() const {
  return glm::vec2(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())) * 0.5f;
}

double SoakPlay::Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); }

int SoakPlay::Below(int count) { return count > 0 ? std::uniform_int_distribution<int>(0, count - 1)(random) : 0; }

}  // namespace crater
