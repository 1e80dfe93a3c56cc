/*
 * Renders draw lists into one ARGB surface in memory, which can then be read pixel by pixel or
 * encoded as PNG. The constructor builds surface, renderer and executor in that order, each
 * resting on the one before, and the destructor takes them down in reverse. Each Draw starts from
 * opaque black, so no picture shows through the next.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/output_file.h"
#include "platform/sdl/draw_executor.h"

namespace eng {

OffscreenRenderer::OffscreenRenderer(int width, int height, const std::string& fontPath)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw std::runtime_error("image size must be positive");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw std::runtime_error(std::string("cannot make an image: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    // The destructor does not run for an object whose constructor throws, so each failure frees
    // what was made before it.
    SDL_FreeSurface(surface_);
    throw std::runtime_error(std::string("cannot start the software renderer: ") + SDL_GetError());
  }
  try {
    draw_ = std::make_unique<DrawExecutor>(renderer_, fontPath);
    draw_->SetTargetSurface(surface_);
  } catch (...) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    throw;
  }
}

OffscreenRenderer::~OffscreenRenderer() {
  // Members are destroyed only after this body, so without the reset the executor would outlive
  // the renderer it points to.
  draw_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void OffscreenRenderer::Draw(const DrawList& list) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (list.width > 0 && list.height > 0) {
    // Keep the list's proportions, centred (the same letterbox as the window).
    float s = std::min(static_cast<float>(width_) / static_cast<float>(list.width),
                       static_cast<float>(height_) / static_cast<float>(list.height));
    // A 200 by 100 list on a 400 by 400 surface gets s = 2, w = 400, h = 200 and lands at (0,
    // 100).
    int w = static_cast<int>(std::lround(static_cast<float>(list.width) * s));
    int h = static_cast<int>(std::lround(static_cast<float>(list.height) * s));
    draw_->Execute(list, SDL_Rect{(width_ - w) / 2, (height_ - h) / 2, w, h});
  }
  // SDL may hold drawing back in a batch; presenting runs it, so the surface is complete before
  // Pixel or SavePng reads it.
  SDL_RenderPresent(renderer_);
  draw_->EndFrame();
}

bool OffscreenRenderer::SavePng(const std::string& path, std::string* error) const {
  // Blending leaves the alpha channel a shade below opaque; the picture is opaque.
  SDL_LockSurface(surface_);
  auto* px = static_cast<uint32_t*>(surface_->pixels);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) px[y * (surface_->pitch / 4) + x] |= 0xFF000000u;
  SDL_UnlockSurface(surface_);
  // Encoded in memory and written whole: SDL_image does not report a failed write or close.
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    if (error) *error = std::string("cannot encode the picture: ") + SDL_GetError();
    return false;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &png;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  // SDL expects the count of objects written, not bytes, so n goes back although size * n bytes
  // are appended.
  rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    return n;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  if (IMG_SavePNG_RW(surface_, rw, 1) != 0) {
    if (error) *error = std::string("cannot encode the picture: ") + IMG_GetError();
    return false;
  }
  return WriteOutputFile(path, png, error);
}

Color OffscreenRenderer::Pixel(int x, int y) const {
  // Outside the surface alpha is 0, which tells it from a real pixel, whose alpha is given as 1.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0, 0, 0, 0);
  uint32_t v = static_cast<const uint32_t*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
  return Color(((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f, 1.f);
}

}  // namespace eng
