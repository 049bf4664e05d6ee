// Base of every data item: wraps one table row, shared with its table for the life of the game.
#pragma once

#include <memory>
#include <utility>

template <class TTemp>
class DataItemBase {
 public:
  explicit DataItemBase(std::shared_ptr<TTemp> row) : dataTemp(std::move(row)) {}
  virtual ~DataItemBase() = default;

  const std::shared_ptr<TTemp>& DataTemp() const { return dataTemp; }

 private:
  std::shared_ptr<TTemp> dataTemp;
};
