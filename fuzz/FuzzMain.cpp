// A libFuzzer target: the entry named by CRATER_FUZZ_TARGET, with the engine's log silenced (set
// CRATER_FUZZ_LOG=1 to see it) and SDL on its headless drivers.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "entries/FuzzEntry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!std::getenv("CRATER_FUZZ_LOG")) engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  crater_fuzz::FuzzCheck(crater_fuzz::FindFuzzEntry(CRATER_FUZZ_TARGET) != nullptr, "no such fuzz entry");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const crater_fuzz::FuzzEntry* entry = crater_fuzz::FindFuzzEntry(CRATER_FUZZ_TARGET);
  entry->feed({data, size});
  return 0;
}
