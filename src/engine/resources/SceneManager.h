// Scene changes. A scene is a template file ("Scene/Main") whose root is only a container: its
// children become the scene's root objects, so they can survive later loads (DontDestroyOnLoad).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Application;

class SceneManager {
 public:
  // Destroys every object that does not survive scene loads and instantiates the scene. Called
  // during a frame, the swap waits for the end of that frame, so no component is destroyed while
  // it runs. False (and the current scene kept) when the scene's template does not load.
  static bool LoadScene(std::string_view path);
  // The path of the scene loaded last; empty before the first load.
  static const std::string& ActiveScene();

  // Hooks the end-of-frame swap into a new application (from InstallEngineSystems).
  static void Install(Application& app);
};

}  // namespace engine
