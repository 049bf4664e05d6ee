/*
 * Hands each line to JavaScript, which stores it parsed, or as an object with a raw field when it
 * is not valid JSON.
 */
#include "platform/web/WebAnalyticsLog.h"

#include <string>

#include <emscripten.h>

namespace platform {
namespace {

EM_JS(void, AppendLine, (const char* line), {
  const text = UTF8ToString(line);
  const log = window.craterAnalytics || (window.craterAnalytics = []);
  try {
    log.push(JSON.parse(text));
  } catch (e) {
    log.push({raw: text});
  }
  console.log("analytics " + text);
});

}  // namespace

// The copy supplies the terminating zero that UTF8ToString reads up to and a string_view may lack.
void WebAnalyticsLog::Append(std::string_view line) { AppendLine(std::string(line).c_str()); }

}  // namespace platform
