/*
 * Turns a planet's JSON text into settings for the world generator. Load finds the text by prefab
 * name and hands it to Parse, which starts from default settings and runs one reader per key over
 * them. A single bad value discards the whole result: the caller gets nullopt and the log gets the
 * reason, so a half-read shape never gets out.
 */
#include "game/PlanetShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "game/GameConfig.h"

namespace {

using engine::JsonInput;

// An absent key succeeds and leaves out at its default; only a value of the wrong type fails.
// Fractions are cut off: with hi 128, 40.7 gives 40, 500 gives 128 and -3 gives 0.
bool ReadCount(const nlohmann::json& doc, const char* key, int hi, int& out, std::string& error) {
  if (!doc.contains(key)) return true;
  if (!doc[key].is_number()) {
    error = std::string("\"") + key + "\" is not a number";
    return false;
  }
  const double value = doc[key].get<double>();
  // The clamp is done in double because casting a value outside int's range is undefined; NaN
  // would slip through the clamp, so non-finite values become 0 first.
  out = std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, static_cast<double>(hi))) : 0;
  return true;
}

// Unlike the other values, a seed is refused rather than clamped: -1 and 7.0 both fail. Reading it
// as a 64-bit integer keeps large seeds exact, which a double could not.
bool ReadSeed(const nlohmann::json& doc, std::uint64_t& out, std::string& error) {
  if (!doc.contains("seed")) return true;
  if (!doc["seed"].is_number_unsigned()) {
    error = "\"seed\" is not a whole number of at least 0";
    return false;
  }
  out = doc["seed"].get<std::uint64_t>();
  return true;
}

}  // namespace

std::optional<voxel::WorldSettings> PlanetShape::Parse(std::string_view json, const std::string& origin) {
  nlohmann::json doc;
  std::string problem;
  if (!engine::JsonInput::Parse(json, doc, problem)) {
    engine::Log::Error("PlanetShape: " + origin + " is not readable JSON (" + problem + "); the planet keeps its shape");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    engine::Log::Error("PlanetShape: " + origin + " is not a JSON object; the planet keeps its shape");
    return std::nullopt;
  }
  voxel::WorldSettings settings;
  std::string error;
  // The chain stops at the first reader that fails, so error holds the reason for that key alone.
  const bool read = ReadSeed(doc, settings.seed, error) &&
                    JsonInput::ClampedFloat(doc, "radius", kMinRadius, kMaxRadius, settings.radius, error) &&
                    JsonInput::ClampedFloat(doc, "mountainHeight", 0.0f, kMaxRelief, settings.mountainHeight, error) &&
                    JsonInput::ClampedFloat(doc, "mountainScale", 0.0f, kMaxFeatureScale, settings.mountainScale, error) &&
                    JsonInput::ClampedFloat(doc, "valleyDepth", 0.0f, kMaxRelief, settings.valleyDepth, error) &&
                    JsonInput::ClampedFloat(doc, "valleyScale", 0.0f, kMaxFeatureScale, settings.valleyScale, error) &&
                    ReadCount(doc, "craterCount", kMaxCraters, settings.craterCount, error) &&
                    JsonInput::ClampedFloat(doc, "craterRadius", 0.0f, kMaxCraterRadius, settings.craterRadius, error) &&
                    JsonInput::ClampedFloat(doc, "craterDepth", 0.0f, kMaxRelief, settings.craterDepth, error) &&
                    JsonInput::ClampedFloat(doc, "bandHeight", 0.0f, kMaxBandHeight, settings.bandHeight, error) &&
                    JsonInput::ClampedFloat(doc, "bandCount", 0.0f, kMaxBands, settings.bandCount, error);
  if (!read) {
    engine::Log::Error("PlanetShape: " + origin + ": " + error + "; the planet keeps its shape");
    return std::nullopt;
  }
  return settings;
}

std::optional<voxel::WorldSettings> PlanetShape::Load(std::string_view prefabName) {
  const std::string path = std::string(GameConfig::PlanetShapePath) + std::string(prefabName);
  const auto asset = engine::Resources::Load<engine::TextAsset>(path);
  if (!asset) {
    engine::Log::Warning("PlanetShape: no shape at \"" + path + "\"; the planet keeps its shape");
    return std::nullopt;
  }
  return Parse(asset->Text(), "\"" + path + "\"");
}
