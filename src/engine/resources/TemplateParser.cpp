/*
 * Turns template JSON into the flat node list of a Template and stops at the first error. Parse
 * first guards against cycles and excessive size, then works in two passes. ReadObject walks the
 * tree, adds nodes and queues their field objects in pending; ReadFields parses those once every
 * node exists, so a reference may name an object further down the file. Embedded templates come
 * from Resources already checked and are copied in with shifted indices. nodes and depths grow in
 * step, and place holds the location that Fail puts before a message. Parse moves nodes out, so a
 * parser serves one call.
 */
#include "engine/resources/TemplateParser.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Layers.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

constexpr std::string_view kObjectKeys[] = {"name",       "active",   "layer",    "transform",
                                            "rectTransform", "components", "children", "template"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kReferenceKeys[] = {"ref", "component"};

// Files whose parse is under way, to refuse a template that embeds itself.
std::vector<std::filesystem::path>& FilesLoading() {
  // One list for all parsers, because a nested load goes through Template::LoadFile and makes a
  // parser of its own.
  static std::vector<std::filesystem::path> files;
  return files;
}

// Keeps a file in FilesLoading for the length of one Parse and removes it on every way out,
// exceptions included. Nested parses end before the outer one, so the last entry is always this
// mark's own.
class LoadingMark {
 public:
  // Pushes the member, since the parameter of the same name has been moved from.
  explicit LoadingMark(std::filesystem::path file) : file(std::move(file)) { FilesLoading().push_back(this->file); }
  ~LoadingMark() { FilesLoading().pop_back(); }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;

 private:
  std::filesystem::path file;
};

// Gives a file one spelling however it was reached, so that the cycle test can compare paths; on
// an error the path is used as it came.
std::filesystem::path Canonical(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
  return ec ? file : canonical;
}

// Returns the first key that is not in the list, or null. The pointer leads into the JSON object's
// own key and is valid only as long as that object.
template <size_t N>
const char* UnknownKey(const Json& object, const std::string_view (&known)[N]) {
  for (const auto& [key, value] : object.items()) {
    if (std::find(std::begin(known), std::end(known), key) == std::end(known)) return key.c_str();
  }
  return nullptr;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }


// Must match the slot order of TemplateInstantiator: 0 is the transform, slot 2 is components[1].
const ComponentType* SlotType(const TemplateNode& node, size_t slot) {
  return slot == 0 ? node.transform.type : node.components[slot - 1].type;
}

}  // namespace

std::shared_ptr<Template> TemplateParser::Parse(std::string_view text) {
  const std::filesystem::path canonical = Canonical(file);
  const auto& loading = FilesLoading();
  // If A embeds B and B embeds A, the inner load of A is not cached yet, so it starts a second
  // parse, which finds A here.
  if (std::find(loading.begin(), loading.end(), canonical) != loading.end()) {
    Fail("the template needs itself while loading (through an embedded template or a template field)");
    return nullptr;
  }
  if (loading.size() >= static_cast<size_t>(kMaxDepth)) {
    Fail("templates load inside one another (embedded or as fields) more than " + std::to_string(kMaxDepth) +
         " deep");
    return nullptr;
  }
  LoadingMark mark(canonical);
  // Counts this file's own text first; AddEmbedded adds the rest. The test below also ensures that
  // the subtraction from kMaxExpandedBytes there starts from a count within the limit.
  expandedBytes = text.size();
  if (expandedBytes > kMaxExpandedBytes) {
    Fail("the file has more than " + std::to_string(kMaxExpandedBytes) + " bytes");
    return nullptr;
  }

  // pending keeps pointers into this document, so it must stay alive and unchanged until the last
  // ReadFields.
  Json json;
  try {
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    Fail(std::string("not valid JSON: ") + e.what());
    return nullptr;
  } catch (const Json::exception& e) {  // a number beyond a double's range, say
    Fail(std::string("not readable JSON: ") + e.what());
    return nullptr;
  }
  if (!ReadObject(json, -1)) return nullptr;
  for (const PendingFields& p : pending) {
    if (!ReadFields(p)) return nullptr;
  }
  return std::make_shared<Template>(std::move(nodes), expandedBytes);
}

bool TemplateParser::ReadObject(const Json& json, int parent) {
  const std::string defaultName = parent < 0 ? file.stem().string() : "GameObject";
  // Looked up before any check, so that an error in this object can already name it; a missing or
  // wrongly typed name falls back to the default.
  const Json* name = json.is_object() && json.contains("name") ? &json["name"] : nullptr;
  place = "object " + Quoted((parent < 0 ? "" : ObjectPath(parent) + "/") +
                             (name && name->is_string() ? name->get<std::string>() : defaultName));
  if (!json.is_object()) return Fail("expected a JSON object, got " + FieldReader::Describe(json));
  // The root has depth 0, so the deepest object allowed has depth kMaxDepth - 1. This also bounds
  // the recursion through ReadChildren.
  if (parent >= 0 && depths[static_cast<size_t>(parent)] + 1 >= kMaxDepth) {
    return Fail("objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  if (const char* key = UnknownKey(json, kObjectKeys)) return Fail("unknown key " + Quoted(key));
  return json.contains("template") ? ReadEmbedded(json, parent) : ReadPlain(json, parent);
}

bool TemplateParser::ReadPlain(const Json& json, int parent) {
  TemplateNode node;
  node.name = parent < 0 ? file.stem().string() : "GameObject";
  if (!ReadHeader(json, node)) return false;
  if (json.contains("transform") && json.contains("rectTransform")) {
    return Fail("an object has either \"transform\" or \"rectTransform\", not both");
  }
  const ComponentRegistry& registry = ComponentRegistry::Instance();
  const char* typeName = json.contains("rectTransform") ? "RectTransform" : "Transform";
  node.transform.type = registry.Find(typeName);
  if (!node.transform.type || !node.transform.type->IsTransform() || node.transform.type->IsAbstract()) {
    return Fail(Quoted(typeName) + " is not a registered transform type");
  }
  if (nodes.size() >= static_cast<size_t>(kMaxNodes)) {
    return Fail("the template holds more than " + std::to_string(kMaxNodes) + " objects");
  }
  // Added before its children are read, which gives the pre-order. The index is passed on instead
  // of a reference, because adding children may reallocate nodes.
  const int index = AddNode(std::move(node), parent);
  return ReadTransform(json, index) && ReadComponents(json, index) && ReadChildren(json, index);
}

// Copies the embedded tree, then reads this object's JSON as changes to the copied root: name,
// active and layer replace, transform fields are queued to follow the copied ones, and components
// and children are appended.
bool TemplateParser::ReadEmbedded(const Json& json, int parent) {
  const Json& path = json["template"];
  if (!path.is_string()) return Fail("\"template\" must be a resource path, got " + FieldReader::Describe(path));
  const std::shared_ptr<Template> embedded = Resources::Load<Template>(path.get<std::string>());
  if (!embedded) return Fail("the embedded template " + Quoted(path.get<std::string>()) + " did not load");
  if (!AddEmbedded(*embedded, parent)) return false;

  // The copy has just been appended: with 10 nodes now, 4 of them copied, its root is node 6.
  const int base = static_cast<int>(nodes.size() - embedded->Nodes().size());
  TemplateNode& root = nodes[static_cast<size_t>(base)];
  if (!ReadHeader(json, root)) return false;
  const ComponentType* rect = ComponentRegistry::Instance().Find("RectTransform");
  if (json.contains("rectTransform") && !(rect && root.transform.type->Is(*rect))) {
    return Fail("\"rectTransform\" given for an embedded template whose root has a plain transform");
  }
  return ReadTransform(json, base) && ReadComponents(json, base) && ReadChildren(json, base);
}

// Neither limit test can wrap below zero, since nodes and expandedBytes are kept within their
// limits by each step that raises them.
bool TemplateParser::AddEmbedded(const Template& embedded, int parent) {
  const std::vector<TemplateNode>& copied = embedded.Nodes();
  // Embedding copies the whole tree, so templates that embed each other many times multiply.
  if (copied.size() > static_cast<size_t>(kMaxNodes) - nodes.size()) {
    return Fail("with the embedded template " + Quoted(embedded.path) + " the template holds more than " +
                std::to_string(kMaxNodes) + " objects");
  }
  if (embedded.ExpandedBytes() > kMaxExpandedBytes - expandedBytes) {
    return Fail("with the embedded template " + Quoted(embedded.path) + " the template counts more than " +
                std::to_string(kMaxExpandedBytes) + " bytes of template text");
  }
  expandedBytes += embedded.ExpandedBytes();
  const int base = static_cast<int>(nodes.size());
  const int rootDepth = parent < 0 ? 0 : depths[static_cast<size_t>(parent)] + 1;
  // Taken by value, because the embedded template is shared through the cache and must stay as it
  // is.
  for (TemplateNode node : copied) {
    // With base 6, a node whose parent was 2 now hangs under node 8, whose depth an earlier round
    // has already pushed.
    const int depth = node.parent < 0 ? rootDepth : depths[static_cast<size_t>(node.parent + base)] + 1;
    if (depth >= kMaxDepth) {
      return Fail("with the embedded template " + Quoted(embedded.path) + " objects nest deeper than " +
                  std::to_string(kMaxDepth) + " levels");
    }
    node.parent = node.parent < 0 ? parent : node.parent + base;
    for (int& child : node.children) child += base;
    // The stored values keep their old indices and only the shift grows. A template embedded at 3
    // inside one that is embedded at 5 here ends with refBase 8, the place of its root.
    for (FieldSetting& setting : node.transform.fields) setting.refBase += base;
    for (ComponentSettings& component : node.components) {
      for (FieldSetting& setting : component.fields) setting.refBase += base;
    }
    nodes.push_back(std::move(node));
    depths.push_back(depth);
  }
  if (parent >= 0) nodes[static_cast<size_t>(parent)].children.push_back(base);
  return true;
}

// Keys that are absent leave the node untouched, so a new node keeps its defaults and an embedded
// root its own values.
bool TemplateParser::ReadHeader(const Json& json, TemplateNode& node) {
  if (json.contains("name")) {
    if (!json["name"].is_string()) return Fail("\"name\" must be a string, got " + FieldReader::Describe(json["name"]));
    node.name = json["name"].get<std::string>();
  }
  if (json.contains("active")) {
    std::string error;
    if (!FieldReader::Read(json["active"], node.active, error)) return Fail("\"active\": " + error);
  }
  if (json.contains("layer")) {
    const Json& layer = json["layer"];
    if (layer.is_string()) {
      node.layer = Layers::NameToLayer(layer.get<std::string>());
      if (node.layer < 0) return Fail("unknown layer " + Quoted(layer.get<std::string>()));
    } else {
      std::string error;
      if (!FieldReader::Read(layer, node.layer, error)) return Fail("\"layer\" must be a layer name or number");
      if (node.layer < 0 || node.layer >= Layers::kCount) return Fail("layer " + std::to_string(node.layer) + " is out of range");
    }
  }
  return true;
}

bool TemplateParser::ReadTransform(const Json& json, int node) {
  // ReadPlain refuses both keys together, but an embedded root may get both; they are queued in
  // this order, so the rectTransform fields are applied last. Component -1 stands for the
  // transform.
  for (const char* key : {"transform", "rectTransform"}) {
    if (json.contains(key)) pending.push_back({node, -1, &json[key]});
  }
  return true;
}

bool TemplateParser::ReadComponents(const Json& json, int node) {
  if (!json.contains("components")) return true;
  const Json& list = json["components"];
  if (!list.is_array()) return Fail("\"components\" must be a list, got " + FieldReader::Describe(list));
  // Saved because each entry appends its type to place, and the next entry must start from the
  // object alone.
  const std::string objectPlace = place;
  for (const Json& entry : list) {
    place = objectPlace;
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      return Fail("a component must be an object with a \"type\" name");
    }
    const std::string typeName = entry["type"].get<std::string>();
    place = objectPlace + ", component " + Quoted(typeName);
    if (const char* key = UnknownKey(entry, kComponentKeys)) return Fail("unknown key " + Quoted(key));
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) return Fail("unknown component type " + Quoted(typeName));
    if (type->IsTransform()) return Fail("a transform is given by \"transform\" or \"rectTransform\", not as a component");
    if (type->IsAbstract()) return Fail(Quoted(typeName) + " is abstract and cannot be added to an object");
    ComponentSettings settings;
    settings.type = type;
    if (entry.contains("enabled")) {
      std::string error;
      if (!FieldReader::Read(entry["enabled"], settings.enabled, error)) return Fail("\"enabled\": " + error);
    }
    std::vector<ComponentSettings>& components = nodes[static_cast<size_t>(node)].components;
    components.push_back(std::move(settings));
    // The index counts components that an embedded root brought along: after 2 copied ones, the
    // first listed here is 2. An index survives the growth of both vectors, which a pointer would
    // not.
    if (entry.contains("fields")) pending.push_back({node, static_cast<int>(components.size()) - 1, &entry["fields"]});
  }
  return true;
}

bool TemplateParser::ReadChildren(const Json& json, int node) {
  if (!json.contains("children")) return true;
  const Json& list = json["children"];
  if (!list.is_array()) return Fail("\"children\" must be a list, got " + FieldReader::Describe(list));
  for (const Json& child : list) {
    if (!ReadObject(child, node)) return false;
  }
  return true;
}

// Parses one queued field object into its transform or component. The references taken here stay
// valid because no node or component is added in this pass.
bool TemplateParser::ReadFields(const PendingFields& p) {
  TemplateNode& node = nodes[static_cast<size_t>(p.node)];
  ComponentSettings& target = p.component < 0 ? node.transform : node.components[static_cast<size_t>(p.component)];
  const std::string owner = (p.component < 0 ? "transform " : "component ") + Quoted(target.type->Name());
  place = "object " + Quoted(ObjectPath(p.node)) + ", " + owner;
  if (!p.fields->is_object()) return Fail("fields must be a JSON object, got " + FieldReader::Describe(*p.fields));

  const std::vector<const FieldInfo*> declared = target.type->Fields();
  std::vector<FieldSetting> read;
  for (const auto& [key, value] : p.fields->items()) {
    place = "object " + Quoted(ObjectPath(p.node)) + ", " + owner + ", field " + Quoted(key);
    const FieldInfo* field = target.type->FindField(key);
    if (!field) {
      std::string known;
      for (const FieldInfo* f : declared) known += (known.empty() ? "" : ", ") + f->Name();
      return Fail("unknown field (" + Quoted(target.type->Name()) + " has: " + (known.empty() ? "none" : known) + ")");
    }
    // The shift is 0, since references parsed here already use this template's own node indices.
    FieldSetting setting{field, {}, 0};
    std::string error;
    if (!field->Parse(value, *this, setting.value, error)) return Fail(error);
    read.push_back(std::move(setting));
  }
  // Declaration order, whatever order the file lists them in.
  const auto order = [&](const FieldSetting& s) { return std::find(declared.begin(), declared.end(), s.field); };
  // Only the fields just read are sorted; those copied from an embedded template keep their place
  // in front.
  std::stable_sort(read.begin(), read.end(),
                   [&](const FieldSetting& a, const FieldSetting& b) { return order(a) < order(b); });
  // Appended behind the copied settings, so a field set again here is applied after the embedded
  // value.
  for (FieldSetting& setting : read) target.fields.push_back(std::move(setting));
  return true;
}

// Turns a JSON reference into a node and slot while a field is parsed. A GameObject target gives
// kObject, a component target gives the first slot of a fitting type, and JSON null succeeds with
// a default TemplateRef. It needs the complete tree, so it must not run during ReadObject.
bool TemplateParser::ResolveReference(const Json& value, std::type_index target, TemplateRef& out,
                                      std::string& error) {
  out = TemplateRef{};
  if (value.is_null()) return true;
  if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string() || UnknownKey(value, kReferenceKeys) ||
      (value.contains("component") && !value["component"].is_string())) {
    error = "expected a reference {\"ref\": \"path\", \"component\": \"Type\"}, got " + JsonInput::Describe(value);
    return false;
  }
  const std::string path = value["ref"].get<std::string>();
  const int node = FindPath(path);
  if (node < 0) {
    error = "no object at path " + Quoted(path);
    return false;
  }
  const ComponentRegistry& registry = ComponentRegistry::Instance();
  if (target == std::type_index(typeid(GameObject))) {
    if (value.contains("component")) {
      error = "a GameObject reference takes no \"component\"";
      return false;
    }
    out = {node, TemplateRef::kObject};
    return true;
  }
  const ComponentType* wanted = nullptr;
  if (value.contains("component")) {
    const std::string name = value["component"].get<std::string>();
    wanted = registry.Find(name);
    if (!wanted) {
      error = "unknown component type " + Quoted(name);
      return false;
    }
    if (!wanted->Is(target)) {
      error = Quoted(name) + " is not a " + registry.NameOf(target);
      return false;
    }
  }
  const TemplateNode& n = nodes[static_cast<size_t>(node)];
  // The bound is inclusive because slot 0 is the transform: 2 components make slots 0, 1 and 2. If
  // several fit, the earliest is taken.
  for (size_t slot = 0; slot <= n.components.size(); ++slot) {
    const ComponentType* type = SlotType(n, slot);
    if (wanted ? type->Is(*wanted) : type->Is(target)) {
      out = {node, static_cast<int>(slot)};
      return true;
    }
  }
  error = "object " + Quoted(path) + " has no " + (wanted ? wanted->Name() : registry.NameOf(target));
  return false;
}

void TemplateParser::ReportError(std::string_view message) { Fail(message); }

// Callers check the node and depth limits first. The depth is pushed together with the node, so
// that one index serves both vectors.
int TemplateParser::AddNode(TemplateNode node, int parent) {
  const int index = static_cast<int>(nodes.size());
  node.parent = parent;
  nodes.push_back(std::move(node));
  depths.push_back(parent < 0 ? 0 : depths[static_cast<size_t>(parent)] + 1);
  if (parent >= 0) nodes[static_cast<size_t>(parent)].children.push_back(index);
  return index;
}

// Walks down from the root, one child name per segment: "Arm/Hand" goes to the root's child Arm,
// then to its child Hand. The root's own name is not part of the path, and an empty path is the
// root itself. Among siblings of the same name the first is taken; no match gives -1.
int TemplateParser::FindPath(std::string_view path) const {
  int node = 0;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    const std::vector<int>& children = nodes[static_cast<size_t>(node)].children;
    const auto it = std::find_if(children.begin(), children.end(),
                                 [&](int child) { return nodes[static_cast<size_t>(child)].name == segment; });
    // An empty segment, from a leading or doubled "/", is refused even if a child has an empty
    // name.
    if (segment.empty() || it == children.end()) return -1;
    node = *it;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (slash != std::string_view::npos && path.empty()) return -1;  // a trailing "/"
  }
  return node;
}

// Climbs the parents and includes the root's name, unlike a reference path: the object reported as
// "Ship/Arm" is referred to as "Arm".
std::string TemplateParser::ObjectPath(int node) const {
  std::string path = nodes[static_cast<size_t>(node)].name;
  for (int p = nodes[static_cast<size_t>(node)].parent; p >= 0; p = nodes[static_cast<size_t>(p)].parent) {
    path = nodes[static_cast<size_t>(p)].name + "/" + path;
  }
  return path;
}

// The result is always false, so that a caller can log and refuse in a single return.
bool TemplateParser::Fail(std::string_view message) const {
  Log::Error("Template \"" + file.string() + "\": " + (place.empty() ? "" : place + ": ") + std::string(message));
  return false;
}

}  // namespace engine
