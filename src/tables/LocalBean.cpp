/*
 * Reads one table row out of a byte span. readFromBytes sets the span and the start position, then
 * readImpl reads the columns, which have to be taken in the order they were written because each
 * read moves position on. The reads all draw their bytes through Take, which sets readError when
 * too few are left, and numbers then come back as zero.
 */
#include "tables/LocalBean.h"

#include <utf8.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/core/Log.h"

namespace LocalModels {
namespace {

// The largest date-time the game's calendar holds: 9999-12-31 23:59:59.9999999.
constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
// Checking milliseconds against these limits keeps the later multiplication from overflowing.
// Integer division drops the fraction toward zero, so both limits fall inside the calendar.
constexpr std::int64_t kMinDateMs = -LocalBean::t19700101 / LocalBean::time_factor;
constexpr std::int64_t kMaxDateMs = (kMaxTicks - LocalBean::t19700101) / LocalBean::time_factor;

constexpr LocalBean::DateTime kYearOne{
    std::chrono::local_days{std::chrono::year{1} / std::chrono::January / 1}};

}  // namespace

int LocalBean::readFromBytes(std::span<const std::uint8_t> data, int startPos) {
  raws = data;
  position = startPos;
  messageLength = readShort();
  bool ok = readImpl();
  // The span does not own the bytes, so it is dropped before the caller may free them.
  raws = {};
  return ok ? position : -1;
}

const std::uint8_t* LocalBean::Take(int count) {
  // Compares with what is left instead of adding count to position, which could overflow. With 10
  // bytes, position 8 and count 4, only 2 are left, so the read fails and position stays at 8.
  if (position < 0 || count < 0 || static_cast<std::size_t>(position) > raws.size() ||
      raws.size() - static_cast<std::size_t>(position) < static_cast<std::size_t>(count)) {
    readError = true;
    return nullptr;
  }
  const std::uint8_t* start = raws.data() + position;
  position += count;
  return start;
}

std::uint64_t LocalBean::ReadUnsigned(int width) {
  const std::uint8_t* bytes = Take(width);
  if (!bytes) return 0;
  std::uint64_t value = 0;
  // The highest byte comes first: 0x01 0x2C gives 1 * 256 + 44 = 300.
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes[i];
  return value;
}

void LocalBean::readBytes(std::span<std::uint8_t> datas, int buffLength) {
  if (buffLength <= 0) return;
  if (static_cast<std::size_t>(buffLength) > datas.size()) {
    readError = true;
    return;
  }
  if (const std::uint8_t* bytes = Take(buffLength)) std::copy_n(bytes, buffLength, datas.begin());
}

// The cast brings the sign back: 0xFF 0xFE is read as 65534 and becomes -2.
std::int16_t LocalBean::readShort() { return static_cast<std::int16_t>(ReadUnsigned(2)); }

std::int32_t LocalBean::readInt() { return static_cast<std::int32_t>(ReadUnsigned(4)); }

std::int64_t LocalBean::readLong() { return static_cast<std::int64_t>(ReadUnsigned(8)); }

float LocalBean::readFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadUnsigned(4))); }

double LocalBean::readDouble() { return std::bit_cast<double>(ReadUnsigned(8)); }

// Takes two bytes, and values other than 1 count as false.
bool LocalBean::readBool() { return readShort() == 1; }

LocalBean::DateTime LocalBean::readDate() {
  std::int64_t ms = readLong();
  if (ms < kMinDateMs || ms > kMaxDateMs) {
    // Outside the calendar: as broken as a row cut short.
    readError = true;
    return kYearOne + Ticks(t19700101);
  }
  return kYearOne + Ticks(t19700101 + ms * time_factor);
}

std::string LocalBean::readLocalString() {
  int length = readShort();
  if (readError) return {};
  // The length includes its own two bytes, so 5 means three bytes of text and 2 an empty text;
  // anything less is broken.
  if (length < 2) {
    readError = true;
    return {};
  }
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length - 2));
  readBytes(buffer, length - 2);
  if (readError) return {};
  auto invalid = utf8::find_invalid(buffer.begin(), buffer.end());
  // Bad text gives an empty string without setting readError: its bytes are already consumed, so
  // the next column still starts in the right place.
  if (invalid != buffer.end()) {
    engine::Log::Info("get string ecode error invalid UTF-8 byte at offset " +
                      std::to_string(invalid - buffer.begin()) + " of a " + std::to_string(buffer.size()) +
                      "-byte text");
    return {};
  }
  return std::string(buffer.begin(), buffer.end());
}

}  // namespace LocalModels
