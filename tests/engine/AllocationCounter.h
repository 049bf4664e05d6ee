// Counts heap allocations made by this test executable, so tests can show that a steady-state
// frame allocates nothing.
#pragma once

#include <cstdint>

namespace engine::testing {

std::int64_t AllocationCount();

}  // namespace engine::testing
