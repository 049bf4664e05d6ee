/*
 * Builds materials from JSON text and keeps their texture offsets and scales by name. LoadFile
 * reads the text and passes it to Parse, which fills a new material key by key and leaves absent
 * keys at their defaults. An unknown shader or culling, a malformed vector or an out-of-range
 * triplanarScale gives null, while a missing texture or a malformed interior is only logged and
 * the material is still returned. Clone makes an independent copy under a new id.
 */
#include "engine/render/Material.h"

#include <atomic>

#include <nlohmann/json.hpp>

#include "engine/core/FileText.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// An absent key counts as success and leaves `out` at the caller's default, so false means the key
// is there but malformed. Elements past N are ignored: a colour of five numbers uses the first
// four. A failure at a later element leaves the earlier ones already written, so the caller must
// drop the result.
template <int N>
bool ReadVector(const nlohmann::json& doc, const char* key, glm::vec<N, float>& out) {
  if (!doc.contains(key)) return true;
  const nlohmann::json& value = doc[key];
  if (!value.is_array() || value.size() < N) return false;
  for (int i = 0; i < N; ++i) {
    const std::optional<float> number = JsonInput::Float(value[static_cast<size_t>(i)]);
    if (!number) return false;
    out[i] = *number;
  }
  return true;
}

}  // namespace

// The counter is atomic, so materials made on different threads still get different ids.
std::uint64_t Material::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// Names match exactly, case included, so "Lit" gives nullopt and Parse refuses the material.
std::optional<ShaderKind> Material::ShaderFromName(std::string_view name) {
  if (name == "lit") return ShaderKind::Lit;
  if (name == "unlit") return ShaderKind::Unlit;
  if (name == "transparent") return ShaderKind::Transparent;
  if (name == "additive") return ShaderKind::Additive;
  if (name == "planet-triplanar") return ShaderKind::PlanetTriplanar;
  return std::nullopt;
}

std::optional<FaceCulling> Material::CullingFromName(std::string_view name) {
  if (name == "auto") return FaceCulling::Auto;
  if (name == "back") return FaceCulling::Back;
  if (name == "off") return FaceCulling::Off;
  return std::nullopt;
}

std::shared_ptr<Material> Material::LoadFile(const std::filesystem::path& file) {
  const FileText::Result read = FileText::Read(file, kMaxFileBytes);
  if (!read.Ok()) {
    Log::Error("Material " + file.string() + " cannot be read: " + read.error + ".");
    return nullptr;
  }
  return Parse(read.text, file.string());
}

std::shared_ptr<Material> Material::Parse(std::string_view json, const std::string& origin) {
  nlohmann::json doc;
  std::string error;
  if (!JsonInput::Parse(json, doc, error)) {
    Log::Error("Material " + origin + " is not a JSON object (" + error + ").");
    return nullptr;
  }
  if (!doc.is_object()) {
    Log::Error("Material " + origin + " is not a JSON object.");
    return nullptr;
  }
  auto material = std::make_shared<Material>();
  if (doc.contains("shader")) {
    // The type is tested first because get<std::string>() throws on a value that is not a string;
    // such a value ends in the same error as an unknown name.
    const auto kind = doc["shader"].is_string() ? ShaderFromName(doc["shader"].get<std::string>()) : std::nullopt;
    if (!kind) {
      Log::Error("Material " + origin + " has an unknown shader " + JsonInput::Describe(doc["shader"]) + ".");
      return nullptr;
    }
    material->shader = *kind;
  }
  if (doc.contains("culling")) {
    const auto culling = doc["culling"].is_string() ? CullingFromName(doc["culling"].get<std::string>()) : std::nullopt;
    if (!culling) {
      Log::Error("Material " + origin + " has an unknown culling " + JsonInput::Describe(doc["culling"]) + ".");
      return nullptr;
    }
    material->culling = *culling;
  }
  glm::vec2 offset(0.0f), scale(1.0f);
  if (!ReadVector(doc, "color", material->color) || !ReadVector(doc, "mainTextureOffset", offset) ||
      !ReadVector(doc, "mainTextureScale", scale)) {
    Log::Error("Material " + origin + " has a malformed colour, offset or scale.");
    return nullptr;
  }
  // Written even when the file has neither key, so a parsed material has a "_MainTex" slot,
  // holding (0, 0) and (1, 1) by default.
  material->SetTextureOffset(kMainTex, offset);
  material->SetTextureScale(kMainTex, scale);
  if (doc.contains("triplanarScale") && doc["triplanarScale"].is_number()) {
    const std::optional<float> triplanarScale = JsonInput::Float(doc["triplanarScale"]);
    if (!triplanarScale) {
      Log::Error("Material " + origin + " has a triplanarScale out of range.");
      return nullptr;
    }
    material->triplanarScale = *triplanarScale;
  }
  if (doc.contains("mainTexture") && doc["mainTexture"].is_string()) {
    const std::string texturePath = doc["mainTexture"].get<std::string>();
    material->mainTexture = Resources::Load<Texture2D>(texturePath);
    // A missing texture draws white rather than failing the whole material.
    if (!material->mainTexture) Log::Warning("Material " + origin + ": texture " + texturePath + " not found.");
  }
  if (doc.contains("interior")) {
    std::string problem;
    std::optional<PlanetInterior> interior = PlanetInterior::Parse(doc["interior"], problem);
    if (!interior) {
      // The surface still draws; its holes show the surface's look.
      Log::Error("Material " + origin + " has a malformed interior: " + problem + ".");
    } else {
      material->interior = *interior;
    }
  }
  // Runs after both the texture and the interior are read, since the mean is taken from one and
  // stored in the other. The texture pointer may still be null here if none was named or loading
  // failed.
  if (material->interior.layerCount > 0) {
    material->interior.textureMean = PlanetInterior::MeanColor(material->mainTexture.get());
  }
  return material;
}

std::shared_ptr<Material> Material::Clone() const {
  // The member-wise copy shares the texture but gets its own offset and scale slots. It also
  // brings the original's id along, which must be replaced or draw batches keyed by id would mix
  // the two materials.
  auto copy = std::make_shared<Material>(*this);
  copy->id = NextId();
  copy->path.clear();
  return copy;
}

void Material::SetTextureOffset(std::string_view name, const glm::vec2& offset) {
  // The map's std::less<> lets find compare a string_view directly, so a std::string is built only
  // when a name is first stored. A slot created here starts with scale (1, 1).
  auto it = slots.find(name);
  if (it == slots.end()) it = slots.emplace(std::string(name), TextureSlot{}).first;
  it->second.offset = offset;
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
  auto it = slots.find(name);
  // Reading an unknown name gives the default without creating a slot, which keeps the getter
  // const.
  return it == slots.end() ? glm::vec2(0.0f) : it->second.offset;
}

void Material::SetTextureScale(std::string_view name, const glm::vec2& scale) {
  auto it = slots.find(name);
  if (it == slots.end()) it = slots.emplace(std::string(name), TextureSlot{}).first;
  it->second.scale = scale;
}

glm::vec2 Material::GetTextureScale(std::string_view name) const {
  auto it = slots.find(name);
  // The fallback is 1 rather than 0, as a zero scale would collapse the whole texture to one
  // point.
  return it == slots.end() ? glm::vec2(1.0f) : it->second.scale;
}

}  // namespace engine
