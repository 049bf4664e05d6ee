// A data module over one table: one item per row in file order, and the items by row id where the
// concrete module fills that index.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "tables/TypeName.h"
#include "tables/data/ModuleBase.h"

template <class TTemp, class TItem>
class DataModuleBase : public ModuleBase {
 public:
  explicit DataModuleBase(const std::vector<std::shared_ptr<TTemp>>& rows) {
    listData.reserve(rows.size());
    for (const std::shared_ptr<TTemp>& row : rows) listData.push_back(std::make_shared<TItem>(row));
  }

  std::string GetName() const override { return ShortTypeName(typeid(*this)); }

  // The item with that row id, or null.
  virtual std::shared_ptr<TItem> GetData(int id) const {
    auto it = dicData.find(id);
    return it == dicData.end() ? nullptr : it->second;
  }

  int GetDataCount() const { return static_cast<int>(listData.size()); }

  // A fresh array of the items in table order.
  std::vector<std::shared_ptr<TItem>> GetDataAll() const { return listData; }

 protected:
  // Indexes every item by its row's ID; a later row with the same id replaces an earlier one.
  void IndexById() {
    for (const std::shared_ptr<TItem>& item : listData) dicData[item->DataTemp()->ID] = item;
  }

  std::vector<std::shared_ptr<TItem>> listData;
  std::unordered_map<int, std::shared_ptr<TItem>> dicData;
};
