/*
 * Appends big-endian values to one buffer. Each row needs BeginRow, its writes and then EndRow,
 * because BeginRow reserves the length field that EndRow fills in once the size is known. Bytes
 * puts the row count in front of a copy of the buffer.
 */
#include "tables/tool/TableWriter.h"

#include <bit>

namespace LocalModels {

void TableWriter::BeginRow() {
  rowStart = body.size();
  WriteShort(0);
}

bool TableWriter::EndRow() {
  ++rowCount;
  // A row holding a single int is 2 + 4 = 6 bytes, stored as 00 06.
  std::size_t size = body.size() - rowStart;
  bool fits = size <= kMaxRowBytes;
  // An oversized row is still counted and keeps its bytes under a capped length, so the caller
  // must give up the table on false.
  std::uint16_t stored = static_cast<std::uint16_t>(fits ? size : kMaxRowBytes);
  body[rowStart] = static_cast<std::uint8_t>(stored >> 8);
  body[rowStart + 1] = static_cast<std::uint8_t>(stored);
  return fits;
}

void TableWriter::WriteUnsigned(std::uint64_t value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
    body.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void TableWriter::WriteShort(std::int16_t value) { WriteUnsigned(static_cast<std::uint16_t>(value), 2); }

void TableWriter::WriteInt(std::int32_t value) { WriteUnsigned(static_cast<std::uint32_t>(value), 4); }

void TableWriter::WriteFloat(float value) { WriteUnsigned(std::bit_cast<std::uint32_t>(value), 4); }

bool TableWriter::WriteText(std::string_view text) {
  if (text.size() > kMaxTextBytes) return false;
  // The length includes its own two bytes: "abc" is stored as 5 and then three bytes, and the
  // longest text gives 32767, the most a signed short holds.
  WriteShort(static_cast<std::int16_t>(text.size() + 2));
  body.insert(body.end(), text.begin(), text.end());
  return true;
}

std::vector<std::uint8_t> TableWriter::Bytes() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(body.size() + 4);
  std::uint32_t count = static_cast<std::uint32_t>(rowCount);
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(count >> shift));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

}  // namespace LocalModels
