// A whole table: every row of one table file in file order, and the rows by key (for equal keys,
// the row read last). A derived table calls initialise() in its constructor, so a constructed
// table is a loaded one; load errors are logged and leave the rows read so far.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "tables/TypeName.h"

namespace LocalModels {

template <class T, class Key>
class LocalModel {
 public:
  virtual ~LocalModel() = default;
  LocalModel(const LocalModel&) = delete;
  LocalModel& operator=(const LocalModel&) = delete;

  static std::string GetDbFileName(const std::string& filename) { return "Pack/ExcelData/" + filename; }

  static int GetElementCount(std::span<const std::uint8_t> raws) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(raws[0]) << 24 | static_cast<std::uint32_t>(raws[1]) << 16 |
        static_cast<std::uint32_t>(raws[2]) << 8 | static_cast<std::uint32_t>(raws[3]));
  }

  // The table's own list, not a copy.
  const std::vector<std::shared_ptr<T>>& GetAllElement() const { return beans; }

  std::shared_ptr<T> GetElementById(const Key& key) const {
    if (auto it = beansMap.find(key); it != beansMap.end()) return it->second;
    engine::Log::Warning(FullTypeName(typeid(*this)) + " find element Error key = " + std::to_string(key));
    return nullptr;
  }

 protected:
  LocalModel() = default;

  virtual std::unique_ptr<T> GetBuilder() const = 0;
  virtual Key GetBeanKey(const T& bean) const = 0;

  virtual void ArrangeElements() {
    for (const std::shared_ptr<T>& bean : beans) beansMap[GetBeanKey(*bean)] = bean;
  }

  void initialise() {
    ReadFromFile();
    ArrangeElements();
  }

  bool ReadFromFile() {
    std::string path = GetDbFileName(GetBuilder()->GetFilename());
    std::shared_ptr<engine::TextAsset> asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) {
      LogParseError(path);
      return false;
    }
    return ReadElements(asset->bytes, path);
  }

  // Appends the rows of a table file already in memory; path names the file in log lines.
  bool ReadElements(std::span<const std::uint8_t> raws, const std::string& path) {
    if (raws.empty()) {
      engine::Log::Error("Config file:" + path + " not Find");
      return false;
    }
    if (raws.size() < 4) {
      LogParseError(path);
      return false;
    }
    std::unique_ptr<T> builder = GetBuilder();
    int count = GetElementCount(raws);
    int pos = 4;
    for (int i = 0; i < count; ++i) {
      std::shared_ptr<T> bean(static_cast<T*>(builder->createBean().release()));
      pos = bean->readFromBytes(raws, pos);
      if (bean->HasReadError()) {
        LogParseError(path);
        return false;
      }
      if (pos < 0) engine::Log::Error("read resource file failed :: " + path);
      beans.push_back(std::move(bean));
    }
    return true;
  }

  std::vector<std::shared_ptr<T>> beans;
  std::unordered_map<Key, std::shared_ptr<T>> beansMap;

 private:
  static void LogParseError(const std::string& path) {
    engine::Log::Error("解析表数据出错！！！表名" + path);
  }
};

}  // namespace LocalModels
