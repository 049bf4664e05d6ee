// The scene object "TavoSdkUtil" that the host activity addresses advert results to. It lives
// across scene changes; a destroyed one is made anew, with no stored advert callbacks, on next use.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

class TavoSdkUtil : public engine::Component {
 public:
  // The live bridge object, created (with its scene object) when there is none.
  static TavoSdkUtil& GetInstance();

  void Awake() override;
  void OnDestroy() override;
  bool OnMessage(std::string_view method, std::string_view argument) override;

 private:
  static inline TavoSdkUtil* instance = nullptr;
};
