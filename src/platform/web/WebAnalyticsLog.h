// The browser form of the activity's analytics log: every line goes to the page's
// window.craterAnalytics (an array of the lines' objects, which a test or a page script reads)
// and to the console.
#pragma once

#include <string_view>

namespace platform {

class WebAnalyticsLog {
 public:
  static void Append(std::string_view line);
};

}  // namespace platform
