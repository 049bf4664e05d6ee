// How a surface is drawn: a shader kind, a colour, a main texture and per-texture offset and
// scale ("_MainTex"). Loaded from ".mat" JSON under "Material/" and shared by every renderer
// that uses it; a renderer's material() gives it a private copy (see RenderComponent).
//
//   {"shader": "lit", "color": [1, 1, 1, 1], "mainTexture": "Texture/Planet/Rock",
//    "mainTextureOffset": [0, 0], "mainTextureScale": [1, 1], "triplanarScale": 0.25,
//    "culling": "auto", "interior": {...}}   (see PlanetInterior; planet materials only)
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/render/PlanetInterior.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resource.h"

namespace engine {

enum class ShaderKind {
  Lit,              // diffuse light + ambient
  Unlit,            // colour x texture, opaque
  Transparent,      // colour x texture, alpha blended, drawn after opaque surfaces
  Additive,         // colour x texture added to what is behind (beams, sparks)
  PlanetTriplanar,  // lit, texture projected along the world axes (meshes without uvs)
};

// Which faces are hidden. Only closed surfaces may hide their back faces (nothing is behind
// them to see); lines, particles and open shapes are seen from both sides.
enum class FaceCulling {
  Auto,  // back faces hidden for the planet shader (closed chunk surfaces), none otherwise
  Back,
  Off,
};

class Material : public Resource {
 public:
  static constexpr const char* kExtensions[] = {".mat"};
  static constexpr std::string_view kMainTex = "_MainTex";
  // Ours take a few hundred bytes; a larger file is refused unread.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
  static std::shared_ptr<Material> LoadFile(const std::filesystem::path& file);
  // Parses the JSON text; null (with a log line naming `origin`) when it is not a material.
  static std::shared_ptr<Material> Parse(std::string_view json, const std::string& origin);
  static std::optional<ShaderKind> ShaderFromName(std::string_view name);
  static std::optional<FaceCulling> CullingFromName(std::string_view name);

  ShaderKind shader = ShaderKind::Lit;           // default lit
  glm::vec4 color{1.0f};                         // default white
  std::shared_ptr<Texture2D> mainTexture;        // default none (white)
  float triplanarScale = 0.25f;                  // planet: texture repeats per world unit
  FaceCulling culling = FaceCulling::Auto;       // default auto
  PlanetInterior interior;                       // default no layers

  std::shared_ptr<Material> Clone() const;

  // Offset and scale of a named texture; "_MainTex" is the one the shaders read.
  void SetTextureOffset(std::string_view name, const glm::vec2& offset);
  glm::vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureScale(std::string_view name, const glm::vec2& scale);
  glm::vec2 GetTextureScale(std::string_view name) const;

  bool IsBlended() const { return shader == ShaderKind::Transparent || shader == ShaderKind::Additive; }
  bool CullsBackFaces() const {
    return culling == FaceCulling::Back || (culling == FaceCulling::Auto && shader == ShaderKind::PlanetTriplanar);
  }
  // Unique for the run (a clone gets its own); draw batches are keyed by it.
  std::uint64_t Id() const { return id; }

 private:
  struct TextureSlot {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
  };
  static std::uint64_t NextId();

  std::map<std::string, TextureSlot, std::less<>> slots;
  std::uint64_t id = NextId();
};

}  // namespace engine
