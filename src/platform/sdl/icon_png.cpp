/*
 * Renders a draw list at its own size through a temporary software renderer over an ARGB surface
 * cleared to zero alpha, then encodes that surface as PNG. Surface and renderer live for this one
 * call, and a null error pointer just drops the message.
 */
#include "platform/sdl/icon_png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <exception>

#include "platform/sdl/draw_executor.h"

namespace eng {

bool SaveClearPng(const DrawList& list, const std::string& fontPath, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (list.width <= 0 || list.height <= 0) return fail("the picture has no size");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return fail(std::string("cannot make an image: ") + SDL_GetError());
  bool ok = false;
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(s)) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    try {
      // Scoped to the try block so that it is gone, on success or exception, before
      // SDL_DestroyRenderer frees the renderer it draws with.
      DrawExecutor draw(r, fontPath);
      DrawList copy = list;
      copy.clear = Color(0, 0, 0, 0);
      draw.Execute(copy, SDL_Rect{0, 0, list.width, list.height}, /*fillBackground=*/false);
      SDL_RenderPresent(r);
      ok = IMG_SavePNG(s, path.c_str()) == 0;
      if (!ok) fail("cannot write " + path + ": " + IMG_GetError());
    } catch (const std::exception& e) {
      fail(e.what());
    }
    SDL_DestroyRenderer(r);
  } else {
    fail(std::string("cannot start the software renderer: ") + SDL_GetError());
  }
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace eng
