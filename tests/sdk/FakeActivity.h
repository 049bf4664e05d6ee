// Test support: a host activity that records every call and answers as the test sets it up.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sdk/Activity.h"

namespace crater_test {

// One recorded call. Equality covers the name, the arguments in order and the flag, so tests can
// compare whole call lists.
struct ActivityCall {
  std::string method;
  std::vector<std::string> args;
  // False by default, so an expected call that passes no object can be written with just name and
  // arguments.
  bool withObject = false;

  bool operator==(const ActivityCall&) const = default;
};

class FakeActivityObject : public engine::ActivityObject {
 public:
  bool Call(std::string_view method, const std::vector<std::string>& args) override {
    calls.push_back({std::string(method), args});
    return true;
  }
  // Kept apart from the activity's list, so the order between calls on the two is not recorded.
  std::vector<ActivityCall> calls;
};

class FakeActivity : public engine::Activity {
 public:
  // Registers itself by address, so it must stay where it was built, and it is the current
  // activity only while it lives.
  FakeActivity() { engine::Activity::SetCurrent(this); }
  ~FakeActivity() override { engine::Activity::SetCurrent(nullptr); }

  bool Call(std::string_view method, const std::vector<std::string>& args) override {
    return Record(method, args, false) && succeed;
  }
  std::optional<bool> CallBool(std::string_view method, const std::vector<std::string>& args) override {
    Record(method, args, false);
    // An empty optional means the call failed, which differs from an answer of false.
    return succeed ? std::optional<bool>(boolResult) : std::nullopt;
  }
  std::shared_ptr<engine::ActivityObject> CallObject(std::string_view method,
                                                     const std::vector<std::string>& args) override {
    Record(method, args, false);
    return succeed ? object : nullptr;
  }
  bool CallWithObject(std::string_view method, const std::vector<std::string>& args,
                      const std::shared_ptr<engine::ActivityObject>& passed) override {
    // Compares pointers: the flag is true only for the very object that CallObject hands out.
    return Record(method, args, passed == object) && succeed;
  }

  std::vector<ActivityCall> calls;
  bool succeed = true;
  bool boolResult = true;
  bool throws = false;
  std::shared_ptr<FakeActivityObject> object = std::make_shared<FakeActivityObject>();

 private:
  bool Record(std::string_view method, const std::vector<std::string>& args, bool withObject) {
    // Recorded before the throw, so a failing call still shows in the list.
    calls.push_back({std::string(method), args, withObject});
    if (throws) throw std::runtime_error("java.lang.NoSuchMethodError");
    return true;
  }
};

}  // namespace crater_test
