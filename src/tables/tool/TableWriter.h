// Builds a table file: a big-endian row count, then rows that each start with their length field.
// Used by the table compiler and by tests that need hand-made files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace LocalModels {

class TableWriter {
 public:
  static constexpr std::size_t kMaxTextBytes = 32765;  // a text's length field counts itself
  static constexpr std::size_t kMaxRowBytes = 32767;

  void BeginRow();
  // Stores the row's size (its length field included); false when it does not fit the field.
  bool EndRow();

  void WriteShort(std::int16_t value);
  void WriteInt(std::int32_t value);
  void WriteFloat(float value);
  // False, writing nothing, when the text is longer than kMaxTextBytes.
  bool WriteText(std::string_view text);

  int RowCount() const { return rowCount; }
  std::vector<std::uint8_t> Bytes() const;

 private:
  void WriteUnsigned(std::uint64_t value, int width);

  std::vector<std::uint8_t> body;
  std::size_t rowStart = 0;
  int rowCount = 0;
};

}  // namespace LocalModels
