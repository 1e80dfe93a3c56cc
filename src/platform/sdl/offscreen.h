// Drawing without a display: a draw list rendered by SDL's software renderer into a surface,
// saved as PNG. Tests and `cubefall screenshot` use it.
#pragma once

#include <memory>
#include <string>

#include "platform/draw_list.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng {

class DrawExecutor;

class OffscreenRenderer {
 public:
  // Throws std::runtime_error when SDL cannot make the surface or the font cannot be opened.
  OffscreenRenderer(int width, int height, const std::string& fontPath);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // Draws the list over the whole surface (scaled when its size differs).
  void Draw(const DrawList& list);
  // Writes the surface as PNG; false with *error set on failure.
  bool SavePng(const std::string& path, std::string* error = nullptr) const;
  // The colour of one pixel (x right, y down from the top-left), alpha 1.
  Color Pixel(int x, int y) const;
  int width() const { return width_; }
  const DrawExecutor& executor() const { return *draw_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<DrawExecutor> draw_;
};

}  // namespace eng
