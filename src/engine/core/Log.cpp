/*
 * Sends log lines to one process-wide sink, which prints to stderr until it is replaced. The level
 * methods go through Write; LogCapture swaps in a sink that stores lines and puts the earlier one
 * back when destroyed.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

void DefaultSink(LogLevel level, std::string_view text) {
  const char* prefix = "";
  switch (level) {
    case LogLevel::Info: prefix = ""; break;
    case LogLevel::Warning: prefix = "warning: "; break;
    case LogLevel::Error: prefix = "error: "; break;
    case LogLevel::Exception: prefix = "exception: "; break;
  }
  // The length is passed explicitly because a string_view need not end in a null character.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

Log::Sink& CurrentSink() {
  // Built on first use, so logging works even from another file's static initialisers.
  static Log::Sink sink = DefaultSink;
  return sink;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(std::string_view text) { Write(LogLevel::Exception, text); }

void Log::Write(LogLevel level, std::string_view text) { CurrentSink()(level, text); }

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
  return previous;
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay at one address while installed.
  previous = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines.push_back({level, std::string(text)});
  });
}

// Nested captures must end in reverse order, since each restores the sink it replaced.
LogCapture::~LogCapture() { Log::SetSink(std::move(previous)); }

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  int n = 0;
  for (const LogLine& line : lines) {
    if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const LogLine& line : lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
