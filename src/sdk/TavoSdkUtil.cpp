/*
 * Keeps one scene object alive that passes advert messages on to the bridge. GetInstance relies on
 * Awake having set instance by the time AddComponent returns.
 */
#include "sdk/TavoSdkUtil.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "sdk/TavoSdkBridge.h"

TavoSdkUtil& TavoSdkUtil::GetInstance() {
  if (!instance) {
    engine::GameObject* host = engine::GameObject::Create(std::string(TavoSdkBridge::CALLBACK_OBJ));
    host->AddComponent<TavoSdkUtil>();
  }
  return *instance;
}

void TavoSdkUtil::Awake() {
  engine::DontDestroyOnLoad(gameObject);
  instance = this;
}

void TavoSdkUtil::OnDestroy() {
  // Destroying a second object must not clear the live one or reset the bridge with its stored
  // callbacks.
  if (instance != this) return;
  instance = nullptr;
  TavoSdkBridge::ResetInstance();
}

bool TavoSdkUtil::OnMessage(std::string_view method, std::string_view argument) {
  if (method != "OnAdCallback") return false;
  TavoSdkBridge::getInstance().OnAdCallback(argument);
  return true;
}
