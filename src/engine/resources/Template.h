// A loaded template (".prefab", JSON): an object tree with components and their editor fields,
// checked once at load so that instantiating it never parses and cannot fail halfway. Scenes are
// templates too. A file with any error logs it (naming the file and the field) and loads as null.
// An object: {"name", "active", "layer" (name or number), "transform" {position, rotation (euler
// degrees), scale} or "rectTransform" {its registered fields}, "components" [{"type", "enabled",
// "fields" {...}}], "children" [...]}; or {"template": "Prefab/..."} embedding another template,
// with the same keys overriding its root (name, active, layer, transform) or adding to it
// (components, children). References: {"ref": "path/from/root", "component": "Type"}.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Resource.h"
#include "engine/resources/TemplateNode.h"

namespace engine {

class Template : public Resource {
 public:
  static constexpr const char* kExtensions[] = {".prefab"};
  static std::shared_ptr<Template> LoadFile(const std::filesystem::path& file);

  explicit Template(std::vector<TemplateNode> nodes, std::size_t expandedBytes = 0)
      : nodes(std::move(nodes)), expandedBytes(expandedBytes) {}

  // Pre-order; [0] is the root. Never empty.
  const std::vector<TemplateNode>& Nodes() const { return nodes; }
  const TemplateNode& Root() const { return nodes.front(); }
  // The template text it was read from, with that of each embedded template once per embedding:
  // what embedding it again would copy.
  std::size_t ExpandedBytes() const { return expandedBytes; }

 private:
  std::vector<TemplateNode> nodes;
  std::size_t expandedBytes;
};

}  // namespace engine
