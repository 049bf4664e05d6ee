/*
 * Looks the texture up by folder plus name on each call, and skips a null image before loading
 * anything.
 */
#include "screens/UISprite.h"

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "game/GameConfig.h"

void UISprite::Set(engine::Image* image, std::string_view name) {
  if (!image) return;
  image->sprite = engine::Resources::Load<engine::Texture2D>(std::string(GameConfig::UITexture) + std::string(name));
}
