/*
 * Storage is replaced only when the data outgrows `capacity`: 1000 bytes with room to grow reserve
 * 1500, so a later 1400 fits in place.
 */
#include "engine/render/BufferFill.h"

#include <epoxy/gl.h>

namespace engine::BufferFill {

void Fill(std::uint32_t target, const void* data, size_t bytes, size_t& capacity, bool roomToGrow) {
  if (bytes > capacity) {
    capacity = roomToGrow ? bytes + bytes / 2 : bytes;
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace engine::BufferFill
