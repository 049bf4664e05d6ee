// Fills a bound GL buffer in place while the data fits its storage, and grows the storage only
// when it does not, so a buffer refilled every frame stops asking the driver for memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::BufferFill {

// `capacity` is the buffer's storage in bytes (0 for a new buffer) and is updated. With
// `roomToGrow` a new storage is half as large again as the data.
void Fill(std::uint32_t target, const void* data, size_t bytes, size_t& capacity, bool roomToGrow);

}  // namespace engine::BufferFill
