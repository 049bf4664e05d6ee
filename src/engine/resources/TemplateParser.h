// Turns one template file's JSON into its checked node tree. Objects, component types and
// embedded templates are read first, then every field, so that a reference may point anywhere
// in the tree. The first problem is logged with the file, object, component and field, and the
// parse yields null. Objects nest at most kMaxDepth deep, and a template with everything it embeds
// holds at most kMaxNodes objects and kMaxExpandedBytes of template text (components and values
// multiply through embedding as objects do), so neither the reader nor an instantiation works
// without bound.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/FieldContext.h"
#include "engine/resources/Template.h"

namespace engine {

class TemplateParser final : public FieldContext {
 public:
  static constexpr int kMaxDepth = 64;
  static constexpr int kMaxNodes = 10000;
  static constexpr std::size_t kMaxExpandedBytes = 4u << 20;

  explicit TemplateParser(std::filesystem::path file) : file(std::move(file)) {}

  std::shared_ptr<Template> Parse(std::string_view text);

  bool ResolveReference(const Json& value, std::type_index target, TemplateRef& out, std::string& error) override;
  void ReportError(std::string_view message) override;

 private:
  // Field values waiting for the whole tree: the transform's (component -1) or a component's.
  struct PendingFields {
    int node;
    int component;
    const Json* fields;
  };

  bool ReadObject(const Json& json, int parent);
  bool ReadPlain(const Json& json, int parent);
  bool ReadEmbedded(const Json& json, int parent);
  bool ReadHeader(const Json& json, TemplateNode& node);
  bool ReadTransform(const Json& json, int node);
  bool ReadComponents(const Json& json, int node);
  bool ReadChildren(const Json& json, int node);
  bool ReadFields(const PendingFields& pending);
  bool AddEmbedded(const Template& embedded, int parent);
  int AddNode(TemplateNode node, int parent);
  int FindPath(std::string_view path) const;
  std::string ObjectPath(int node) const;
  bool Fail(std::string_view message) const;

  std::filesystem::path file;
  std::vector<TemplateNode> nodes;
  std::vector<int> depths;  // per node: 0 for the root
  std::size_t expandedBytes = 0;
  std::vector<PendingFields> pending;
  std::string place;  // where in the file the current message is about
};

}  // namespace engine
