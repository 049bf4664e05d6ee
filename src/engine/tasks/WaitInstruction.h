// What a suspended sequence waits for. The scheduler reads it when the sequence yields and turns it
// into a due frame or time; the task runner hands the same instruction on to the engine.
#pragma once

#include <concepts>
#include <cstdint>

namespace engine {

struct WaitInstruction {
  enum class Kind : std::uint8_t {
    NextFrame,        // resume in the next frame
    ScaledSeconds,    // resume once `seconds` of game time (time scale applied) have passed
    RealtimeSeconds,  // resume once `seconds` of unscaled time have passed
    EndOfFrame,       // resume at the end of this frame
    Until,            // resume in the first later frame in which done(context) holds
  };
  using Predicate = bool (*)(const void* context);

  Kind kind = Kind::NextFrame;
  double seconds = 0.0;
  Predicate done = nullptr;
  const void* context = nullptr;

  // An instruction is its own source, so a yielded instruction can be awaited again.
  WaitInstruction Instruction() const { return *this; }
};

// Anything a Sequence can co_await as a wait: it says which instruction it stands for.
template <class W>
concept WaitSource = requires(const W& w) {
  { w.Instruction() } -> std::same_as<WaitInstruction>;
};

}  // namespace engine
