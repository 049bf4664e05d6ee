// The player's progress as the screens reach it: the game manager's, or none before it exists.
#pragma once

#include "game/GameManager.h"
#include "game/PlayerData.h"

inline PlayerData* ScreenProgress() { return GameManager::Instance ? GameManager::Instance->PlayerData() : nullptr; }
