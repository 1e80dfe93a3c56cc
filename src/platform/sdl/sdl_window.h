// The desktop front end (front_end.h): an SDL2 window that drives the engine's frame.
//
// The engine's screen size is the window's drawable size (high-density pixels) taken as each
// scene load begins, shaped by the one letterbox rule (letterbox.h); the game sizes its camera
// and canvases then. A later resize letterboxes that fixed picture into the window until the
// next load. Mouse and finger events, in the engine's screen pixels (from the bottom-left, y up)
// inside the letterboxed view, become the engine's input through the shared InputAccumulator.
//
// Pacing: vertical sync when the driver gives it (with a limiter a little above the refresh rate
// for drivers that do not block), otherwise the engine's target frame rate. The engine caps a
// stall's frame time; a minimised or hidden window runs no frames at all.
//
// Sound goes to SDL's default audio device (sdl_audio.h); without one the game is silent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/front_end.h"
#include "platform/sdl/draw_executor.h"
#include "platform/sdl/sdl_audio.h"

namespace eng {

// There is no display to open a window on.
class NoDisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  int width = 486, height = 1000;  // window size in points
  std::string title = "cubefall";
  std::string fontPath;
  bool vsync = true;
};

class SdlWindow final : public FrontEnd {
 public:
  // Opens the window; throws std::runtime_error with SDL's reason when it cannot.
  SdlWindow(Engine& engine, const WindowOptions& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Runs frames until the window is closed.
  void Run();
  // One pass: events, then a frame unless minimised. False once the window was closed.
  bool Step();
  void RequestQuit() { quit_ = true; }
  SDL_Window* window() const { return window_; }
  // Draws the list (its own size, transparent where nothing is drawn) as the window's icon.
  void SetIcon(const DrawList& list);
  bool vsync() const { return vsync_; }

  // The letterboxed view in drawable pixels for the engine's current screen size.
  SDL_Rect View() const;
  // Window point (from SDL events) to engine screen pixels, y up; false outside the view.
  bool ToScreen(float wx, float wy, Vec2* out) const;

 private:
  void FixScreen() override;
  void Present(const DrawList& list) override;
  void Sound(AudioService& audio, float dt) override;
  void HandleEvent(const SDL_Event& ev);
  void Pace();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<DrawExecutor> draw_;
  std::unique_ptr<SdlAudio> audio_;
  bool quit_ = false;
  bool minimised_ = false;
  bool vsync_ = false;
  bool software_ = false;  // SDL's software renderer, drawing into the window's surface
  int refreshRate_ = 60;
  uint64_t lastFrame_ = 0;  // performance counter at the previous frame
  uint64_t lastPresent_ = 0;

  // SDL's finger id as the small number the game gets (the lowest free one); -1 when unknown.
  int FingerNumber(SDL_FingerID id, bool starting);

  std::vector<std::pair<SDL_FingerID, int>> fingers_;  // fingers down now
};

}  // namespace eng
