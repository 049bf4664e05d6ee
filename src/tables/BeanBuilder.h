// What a table needs from a row type to read its file: a fresh row and the table file name.
#pragma once

#include <memory>
#include <string>

namespace LocalModels {

class LocalBean;

class BeanBuilder {
 public:
  virtual ~BeanBuilder() = default;
  virtual std::unique_ptr<LocalBean> createBean() const = 0;
  virtual std::string GetFilename() const = 0;
};

}  // namespace LocalModels
