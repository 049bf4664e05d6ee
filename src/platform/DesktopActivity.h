// The desktop build's own host activity: analytics events go to analytics.jsonl in the data
// directory (one JSON object a line), and rewarded adverts are simulated, their results coming
// back to the named scene object as messages on the main thread, between frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/Activity.h"
#include "platform/SimulatedAdCover.h"

namespace platform {

// How a simulated advert ends once its time is up: the reward granted, the advert closed before
// its end, or no advert at all (it ends as one that failed to load).
enum class AdOutcome { Grant, Deny, Never };

// The result codes of the advert message "<position>|<code>"; only Granted grants the reward.
struct AdResultCode {
  static constexpr std::string_view Granted = "0";
  static constexpr std::string_view Closed = "1";
  static constexpr std::string_view FailedToLoad = "2";
};

std::optional<AdOutcome> ParseAdOutcome(std::string_view text);

class DesktopActivity : public engine::Activity {
 public:
  // `adSeconds` of real time pass between an advert request and its result.
  DesktopActivity(const std::filesystem::path& dataDir, AdOutcome outcome, double adSeconds = 0.0);
  ~DesktopActivity() override;

  bool Call(std::string_view method, const std::vector<std::string>& args) override;
  std::optional<bool> CallBool(std::string_view method, const std::vector<std::string>& args) override;
  std::shared_ptr<engine::ActivityObject> CallObject(std::string_view method,
                                                     const std::vector<std::string>& args) override;
  bool CallWithObject(std::string_view method, const std::vector<std::string>& args,
                      const std::shared_ptr<engine::ActivityObject>& object) override;

  // Also hands every analytics line (without its newline) to `sink`: the browser build keeps
  // them where the page can read them.
  using EventSink = std::function<void(std::string_view line)>;
  void SetEventSink(EventSink sink) { eventSink = std::move(sink); }

  // An advert is being shown (its cover is up).
  bool IsShowingAd() const { return !pending.empty(); }
  // The player closes the advert before its end: it answers with the code Closed.
  void CloseAdEarly();

 private:
  struct PendingAd {
    std::string position, objectName, method;
    double dueAt;
  };
  void WriteEvent(std::string_view key, std::string_view valueJson);
  void DeliverDue();
  void Deliver(const PendingAd& ad, std::string_view code);

  std::ofstream analytics;
  // Kept between events (one comes with every strike), so writing one does not allocate.
  std::string eventLine;
  std::string eventValue;
  EventSink eventSink;
  AdOutcome outcome;
  double adSeconds;
  std::vector<PendingAd> pending;
  SimulatedAdCover cover;
  // The cover's close button outlives nothing it cannot check: it holds this token weakly.
  std::shared_ptr<DesktopActivity*> self = std::make_shared<DesktopActivity*>(this);
  std::uint64_t hook = 0;
};

}  // namespace platform
