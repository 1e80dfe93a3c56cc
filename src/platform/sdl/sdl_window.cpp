#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/letterbox.h"

namespace eng {

namespace {
// SDL's key codes are characters for the printable keys; the keypad's digits count as digits.
int KeyCode(SDL_Keycode k) {
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return '1' + (k - SDLK_KP_1);
  if (k == SDLK_KP_0) return '0';
  return k < 128 ? static_cast<int>(k) : -1;
}

int ButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
// Linux reaches every GPU through /dev/dri or NVIDIA's own devices; with neither, OpenGL could
// only be drawn on the CPU. Elsewhere there is no such sign.
bool NoGpu() {
#if defined(__linux__)
  std::error_code e;
  if (std::filesystem::exists("/dev/nvidia0", e)) return false;
  for (const auto& d : std::filesystem::directory_iterator("/dev/dri", e))
    if (d.path().filename().string().rfind("renderD", 0) == 0 || d.path().filename().string().rfind("card", 0) == 0)
      return false;
  return true;
#else
  return false;
#endif
}

// An OpenGL renderer drawn on the CPU (Mesa's llvmpipe, softpipe, swrast): no GPU behind it.
bool DrawnOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  const std::string_view n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos || n.find("swrast") != n.npos;
}
}  // namespace

SdlWindow::SdlWindow(Engine& engine, const WindowOptions& options) : FrontEnd(engine), options_(options) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The software renderer's picture goes to the display as it is, not through an OpenGL texture:
  // where there is no GPU that OpenGL is drawn on the CPU as well, and it loads a shader compiler
  // of some 60 MB. (Default priority: an SDL_FRAMEBUFFER_ACCELERATION in the environment wins.)
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw NoDisplayError(std::string("cannot start the display: ") + SDL_GetError());
  // With no display SDL falls back to drivers that show nothing; the game would run unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw NoDisplayError("no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?); "
                         "'cubefall simulate' and 'cubefall screenshot' need none");
  }
  auto open = [&] {
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      std::string why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
      throw std::runtime_error("cannot open a window: " + why);
    }
    SDL_SetWindowMinimumSize(window_, 120, 160);
  };
  open();
  // Without a GPU, OpenGL is drawn on the CPU by a general rasterizer; the software renderer with
  // the executor's own copies is made for this picture, and leaves out the OpenGL driver and its
  // shader compiler (over 60 MB, and more as it works). Where that only shows once OpenGL is up,
  // the window is made anew for the software renderer. An SDL_RENDER_DRIVER in the environment
  // keeps what it asks for.
  const char* askedRenderer = SDL_getenv("SDL_RENDER_DRIVER");
  const bool chosen = askedRenderer && *askedRenderer;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = !chosen && NoGpu() ? nullptr : SDL_CreateRenderer(window_, -1, flags);
  if (renderer_ && !chosen && DrawnOnCpu(renderer_)) {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    open();
    renderer_ = nullptr;
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot draw in the window: " + why);
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsync_ = options.vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    software_ = std::string_view(info.name) == "software";
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0)
    refreshRate_ = mode.refresh_rate;
  try {
    draw_ = std::make_unique<DrawExecutor>(renderer_, options.fontPath);
  } catch (...) {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw;
  }
  audio_ = std::make_unique<SdlAudio>();
  Connect({.screen = true, .draws = true, .sounds = audio_->open()});
}

SdlWindow::~SdlWindow() {
  Disconnect();
  audio_.reset();
  draw_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // With nothing else of SDL in use, shut it down fully (it also lets go of its D-Bus link).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlWindow::SetIcon(const DrawList& list) {
  if (list.width <= 0 || list.height <= 0) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, list.width, list.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(s)) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    try {
      DrawExecutor icon(r, options_.fontPath);
      DrawList copy = list;
      copy.clear = Color(0, 0, 0, 0);
      icon.Execute(copy, SDL_Rect{0, 0, list.width, list.height}, /*fillBackground=*/false);
      SDL_RenderPresent(r);
      SDL_SetWindowIcon(window_, s);
    } catch (const std::exception&) {
      // No icon is no harm.
    }
    SDL_DestroyRenderer(r);
  }
  SDL_FreeSurface(s);
}

void SdlWindow::FixScreen() {
  int ow = 0, oh = 0, w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (ow <= 0 || oh <= 0) return;
  FitScreen(ow, oh, w, h);
  engine().SetScreenSize(w, h);
}

void SdlWindow::Sound(AudioService& audio, float dt) { audio_->Feed(audio, dt); }

SDL_Rect SdlWindow::View() const {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const PixelRect r = Letterbox(ow, oh, engine().screenWidth(), engine().screenHeight());
  return {r.x, r.y, r.w, r.h};
}

bool SdlWindow::ToScreen(float wx, float wy, Vec2* out) const {
  int winW = 0, winH = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const SDL_Rect v = View();
  if (winW <= 0 || winH <= 0 || v.w <= 0) return false;
  const float px = wx * static_cast<float>(ow) / static_cast<float>(winW);
  const float py = wy * static_cast<float>(oh) / static_cast<float>(winH);
  const float s = static_cast<float>(v.w) / static_cast<float>(engine().screenWidth());
  const float ew = static_cast<float>(engine().screenWidth()), eh = static_cast<float>(engine().screenHeight());
  const float ex = (px - static_cast<float>(v.x)) / s, ey = (py - static_cast<float>(v.y)) / s;
  const bool inside = ex >= 0 && ex <= ew && ey >= 0 && ey <= eh;
  *out = {mathf::Clamp(ex, 0, ew), eh - mathf::Clamp(ey, 0, eh)};
  return inside;
}

void SdlWindow::HandleEvent(const SDL_Event& ev) {
  Vec2 at;
  switch (ev.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: input().FocusLost(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          input().FocusLost();
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          if (minimised_) lastFrame_ = 0;  // the time away is not play time
          minimised_ = false;
          break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      // SDL also turns a finger into mouse events: a touch screen steers like the mouse, and
      // the same finger shows in the touches for the widgets.
      ToScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y), &at);
      input().MouseMove(at);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A press on the letterbox bars is not a press in the game.
      if (ToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), &at))
        input().MouseDown(ButtonIndex(ev.button.button), at);
      break;
    case SDL_MOUSEBUTTONUP:
      ToScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y), &at);
      input().MouseUp(ButtonIndex(ev.button.button), at);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int winW = 0, winH = 0;
      SDL_GetWindowSize(window_, &winW, &winH);
      const bool inside =
          ToScreen(ev.tfinger.x * static_cast<float>(winW), ev.tfinger.y * static_cast<float>(winH), &at);
      if (ev.type == SDL_FINGERDOWN && !inside) break;  // on the bars
      const int n = FingerNumber(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      if (n < 0) break;
      if (ev.type == SDL_FINGERDOWN) input().PointerDown(n, at);
      else if (ev.type == SDL_FINGERMOTION) input().PointerMove(n, at);
      else input().PointerUp(n, at);
      if (ev.type == SDL_FINGERUP) std::erase_if(fingers_, [&](const auto& f) { return f.first == ev.tfinger.fingerId; });
      break;
    }
    case SDL_KEYDOWN:
      if (ev.key.repeat) break;
      if (ev.key.keysym.sym == SDLK_F11) {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
      }
      input().Key(KeyName(KeyCode(ev.key.keysym.sym)));
      break;
    default: break;
  }
}

int SdlWindow::FingerNumber(SDL_FingerID id, bool starting) {
  for (const auto& [sdl, n] : fingers_)
    if (sdl == id) return n;
  if (!starting) return -1;
  int n = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == n; })) ++n;
  fingers_.emplace_back(id, n);
  return n;
}

void SdlWindow::Present(const DrawList& list) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The software renderer draws into the window's surface, which a resize replaces.
  if (software_) draw_->SetTargetSurface(SDL_GetWindowSurface(window_));
  draw_->Execute(list, View());
  SDL_RenderPresent(renderer_);
  draw_->EndFrame();
}

void SdlWindow::Pace() {
  // With vertical sync the present already waited; the limiter only catches drivers that claim
  // sync but do not block (virtual displays), and a game asking for fewer frames than the display.
  const int target = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
  double fps = target;
  if (vsync_) fps = target < refreshRate_ - 1 ? target : refreshRate_ * 1.2;
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = static_cast<uint64_t>(static_cast<double>(freq) / fps);
  const uint64_t due = lastPresent_ + period;
  uint64_t now = SDL_GetPerformanceCounter();
  if (lastPresent_ != 0 && now < due) {
    const double ms = static_cast<double>(due - now) * 1000.0 / static_cast<double>(freq);
    if (ms > 1.5) SDL_Delay(static_cast<Uint32>(ms - 1));
    while (SDL_GetPerformanceCounter() < due) {
    }
    now = SDL_GetPerformanceCounter();
  }
  // Far behind (a stall): start the schedule afresh instead of racing to catch up.
  lastPresent_ = (lastPresent_ != 0 && now < due + period) ? due : now;
}

bool SdlWindow::Step() {
  SDL_Event ev;
  if (minimised_ && SDL_WaitEventTimeout(&ev, 100)) HandleEvent(ev);
  while (SDL_PollEvent(&ev)) HandleEvent(ev);
  if (quit_) return false;
  const uint64_t now = SDL_GetPerformanceCounter();
  if (minimised_) {
    lastFrame_ = 0;
    return true;
  }
  float dt = 1.f / 60.f;
  if (lastFrame_ != 0)
    dt = static_cast<float>(static_cast<double>(now - lastFrame_) / static_cast<double>(SDL_GetPerformanceFrequency()));
  lastFrame_ = now;
  RunFrame(dt);  // the engine caps a stall's frame time
  Pace();
  return !quit_;
}

void SdlWindow::Run() {
  while (Step()) {
  }
}

}  // namespace eng
