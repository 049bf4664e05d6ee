// The bridge to the app's host activity: calls its methods by name with text arguments. On Android
// this is the running Java activity; elsewhere a platform supplies its own, or there is none.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An object handed back by the activity, whose methods can be called the same way.
class ActivityObject {
 public:
  virtual ~ActivityObject() = default;
  virtual bool Call(std::string_view method, const std::vector<std::string>& args) = 0;
};

class Activity {
 public:
  virtual ~Activity() = default;

  // Each returns failure (false, none, null) when the method is missing or the call fails.
  virtual bool Call(std::string_view method, const std::vector<std::string>& args) = 0;
  virtual std::optional<bool> CallBool(std::string_view method, const std::vector<std::string>& args) = 0;
  virtual std::shared_ptr<ActivityObject> CallObject(std::string_view method,
                                                     const std::vector<std::string>& args) = 0;
  // A call whose last argument is an object the activity handed out earlier.
  virtual bool CallWithObject(std::string_view method, const std::vector<std::string>& args,
                              const std::shared_ptr<ActivityObject>& object) = 0;

  // The activity of the running app, or null (the default) when there is none.
  static Activity* Current();
  static void SetCurrent(Activity* activity);
};

}  // namespace engine
