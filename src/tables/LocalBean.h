// Base of every table row: decodes one row's big-endian fields from a table file's bytes.
// A read that runs past the end of the data (or meets an impossible length) marks the row broken
// instead of throwing; the table then stops loading at that row.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "tables/BeanBuilder.h"

namespace LocalModels {

class LocalBean : public BeanBuilder {
 public:
  // 100-nanosecond units counted from 0001-01-01 00:00:00, with no time zone attached.
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  using DateTime = std::chrono::local_time<Ticks>;

  static constexpr std::int64_t t19700101 = 621'355'968'000'000'000;
  static constexpr std::int64_t time_factor = 10'000;

  ~LocalBean() override = default;

  std::string GetFilename() const override = 0;
  std::unique_ptr<LocalBean> createBean() const override = 0;

  // Reads the row that starts at startPos; returns the offset after it, or -1 when readImpl
  // reports failure. The bytes are borrowed only for the duration of the call.
  int readFromBytes(std::span<const std::uint8_t> data, int startPos);
  int getLength() const { return messageLength; }
  // True when a read ran past the end of the data or met a text length below 2.
  bool HasReadError() const { return readError; }

  void readBytes(std::span<std::uint8_t> datas, int buffLength);
  std::int16_t readShort();
  std::int32_t readInt();
  std::int64_t readLong();
  float readFloat();
  double readDouble();
  bool readBool();
  DateTime readDate();
  std::string readLocalString();
  std::string readCommonString() { return readLocalString(); }
  std::string toCommonString(std::string key) const { return key; }

 protected:
  // Reads the row's fields in column order.
  virtual bool readImpl() = 0;

  std::int16_t messageLength = 0;
  std::int32_t position = 0;
  std::span<const std::uint8_t> raws;

 private:
  // The next count bytes, or null (and the row marked broken) when they are not all there.
  const std::uint8_t* Take(int count);
  std::uint64_t ReadUnsigned(int width);

  bool readError = false;
};

}  // namespace LocalModels
