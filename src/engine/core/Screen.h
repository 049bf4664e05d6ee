// The size of the drawing surface in pixels, kept by the platform (a fixed size headless).
#pragma once

namespace engine {

class Screen {
 public:
  static int Width() { return width; }
  static int Height() { return height; }
  static float Dpi() { return dpi; }
  static void SetSize(int w, int h) {
    width = w;
    height = h;
  }
  static void SetDpi(float value) { dpi = value; }

 private:
  static inline int width = 1280;
  static inline int height = 720;
  static inline float dpi = 96.0f;
};

}  // namespace engine
