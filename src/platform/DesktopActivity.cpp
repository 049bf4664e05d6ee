/*
 * Answers the calls the game makes to its host, picked by method name and argument count; a false
 * or empty answer means the call was not recognised. Log events become lines for a file and an
 * optional sink. An advert request waits in `pending` under a cover until the input-stage hook
 * finds its time up or the player closes it, and its result then goes out as a scene message.
 * Adverts leave `pending` before their messages are sent, so a receiver can ask for the next one
 * at once.
 */
#include "platform/DesktopActivity.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "platform/JsonText.h"

namespace platform {
namespace {

// "unityLogEventMap"'s result: entries collected by "put", sent later as the event's value.
class EventMap : public engine::ActivityObject {
 public:
  bool Call(std::string_view method, const std::vector<std::string>& args) override {
    if (method != "put" || args.size() != 2) return false;
    // A repeated key overwrites its earlier value, and the entries come out sorted by key, not in
    // the order they were put.
    entries[args[0]] = args[1];
    return true;
  }
  std::map<std::string, std::string> entries;
};

std::string_view ResultCode(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Grant:
      return AdResultCode::Granted;
    case AdOutcome::Deny:
      return AdResultCode::Closed;
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case AdOutcome::Never:
      break;
  }
  return AdResultCode::FailedToLoad;
}

}  // namespace

std::optional<AdOutcome> ParseAdOutcome(std::string_view text) {
  if (text == "grant") return AdOutcome::Grant;
  if (text == "deny") return AdOutcome::Deny;
  if (text == "never") return AdOutcome::Never;
  return std::nullopt;
}

DesktopActivity::DesktopActivity(const std::filesystem::path& dataDir, AdOutcome adOutcome, double seconds)
    : outcome(adOutcome), adSeconds(seconds) {
  std::error_code ec;
  // The error code keeps a file system error from throwing; a directory that could not be made
  // shows up as the failed open below.
  std::filesystem::create_directories(dataDir, ec);
  analytics.open(dataDir / "analytics.jsonl", std::ios::app);
  if (!analytics) engine::Log::Error("Analytics log " + (dataDir / "analytics.jsonl").string() + " cannot be written");
  if (engine::Application* app = engine::Application::Current()) {
    hook = app->AddHook(engine::FrameStage::Input, [this] { DeliverDue(); });
  }
}

DesktopActivity::~DesktopActivity() {
  cover.Hide();
  // The hook captures `this`, so it has to go before the object does. The application may already
  // be gone, and a zero hook means none was added.
  if (engine::Application* app = engine::Application::Current(); app && hook) app->RemoveHook(hook);
}

bool DesktopActivity::Call(std::string_view method, const std::vector<std::string>& args) {
  if (method == "unityLogEvent" && args.size() == 2) {
    eventValue.clear();
    AppendJsonString(eventValue, args[1]);
    WriteEvent(args[0], eventValue);
    return true;
  }
  if (method == "unityShowAd" && args.size() == 3) {
    engine::Log::Info("Showing the rewarded advert " + args[0]);
    pending.push_back({args[0], args[1], args[2], engine::Time::RealtimeSinceStartup() + adSeconds});
    cover.Show([weak = std::weak_ptr<DesktopActivity*>(self)] {
      if (auto alive = weak.lock()) (*alive)->CloseAdEarly();
    });
    cover.SetSecondsLeft(adSeconds);
    return true;
  }
  return false;
}

std::optional<bool> DesktopActivity::CallBool(std::string_view method, const std::vector<std::string>& args) {
  if (method == "unityIsEnabledAd" && args.size() == 1) return true;
  return std::nullopt;
}

std::shared_ptr<engine::ActivityObject> DesktopActivity::CallObject(std::string_view method,
                                                                    const std::vector<std::string>& args) {
  if (method == "unityLogEventMap" && args.empty()) return std::make_shared<EventMap>();
  return nullptr;
}

bool DesktopActivity::CallWithObject(std::string_view method, const std::vector<std::string>& args,
                                     const std::shared_ptr<engine::ActivityObject>& object) {
  // Null both for a missing object and for one of another kind; the test below refuses either.
  auto* map = dynamic_cast<EventMap*>(object.get());
  if (method != "unityLogEvent" || args.size() != 1 || !map) return false;
  // Entries are the game's text; one that is not UTF-8 is written repaired rather than thrown on.
  WriteEvent(args[0], nlohmann::json(map->entries).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return true;
}

void DesktopActivity::WriteEvent(std::string_view key, std::string_view valueJson) {
  // The sink still gets its lines when the file could not be opened.
  if (!analytics && !eventSink) return;
  // Written by hand to keep the member order time, key, value.
  eventLine.assign("{\"time\": ");
  AppendJsonNumber(eventLine, engine::Time::RealtimeSinceStartup());
  eventLine += ", \"key\": ";
  AppendJsonString(eventLine, key);
  eventLine.append(", \"value\": ").append(valueJson).append("}\n");
  if (eventSink) eventSink(std::string_view(eventLine).substr(0, eventLine.size() - 1));
  if (!analytics) return;
  analytics.write(eventLine.data(), static_cast<std::streamsize>(eventLine.size()));
  analytics.flush();
}

void DesktopActivity::CloseAdEarly() {
  // Taken out as a whole before any message goes out: a receiver may request a new advert, which
  // would otherwise change the vector during the loop.
  std::vector<PendingAd> closed = std::move(pending);
  pending.clear();
  cover.Hide();
  for (const PendingAd& ad : closed) Deliver(ad, AdResultCode::Closed);
}

void DesktopActivity::DeliverDue() {
  if (pending.empty()) return;
  const double now = engine::Time::RealtimeSinceStartup();
  double nextDue = pending.front().dueAt;
  // The cover counts down to the advert that ends first: with adverts due at 10 and 12 and the
  // time at 9.5, it shows 0.5 seconds.
  for (const PendingAd& ad : pending) nextDue = std::min(nextDue, ad.dueAt);
  cover.SetSecondsLeft(nextDue - now);
  std::vector<PendingAd> due;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->dueAt <= now) {
      due.push_back(*it);
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  // Hidden before the messages are sent, so that the cover of an advert requested by a receiver
  // stays up.
  if (pending.empty()) cover.Hide();
  for (const PendingAd& ad : due) Deliver(ad, ResultCode(outcome));
}

void DesktopActivity::Deliver(const PendingAd& ad, std::string_view code) {
  engine::Scene::Current().SendMessageTo(ad.objectName, ad.method, ad.position + "|" + std::string(code));
}

}  // namespace platform
