// The window front end on SDL's dummy video driver (no display needed): screen size fixed at
// scene loads, letterboxing after a resize, pointer input in the letterboxed view, clicks,
// minimised windows and stalls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sdl/sdl_window.h"
#include "../support/input_table.h"

using namespace eng;

namespace {

struct Clicks : Component {
  int* count;
  explicit Clicks(int* c) : count(c) {}
};

class WindowFrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine.RegisterScene(0, "ui", [this](Engine& e) {
      e.CreateObject("camera").AddComponent<Camera>();
      auto& canvas = e.CreateObject("canvas");
      canvas.AddComponent<Canvas>();
      // A button over the lower half of the canvas.
      auto& b = e.CreateObject("button", &canvas.transform());
      auto& rt = b.AddComponent<RectTransform>();
      rt.anchorMin = {0, 0};
      rt.anchorMax = {1, 0.5f};
      rt.sizeDelta = {0, 0};
      b.AddComponent<Image>();
      b.AddComponent<Button>().AddListener([this] { ++clicks; });
    });
    OpenWindow();
    engine.LoadScene(0);
  }
  void OpenWindow() {
    window.reset();
    WindowOptions o;
    o.width = 200;
    o.height = 400;
    o.fontPath = CUBEFALL_FONT_PATH;
    o.vsync = false;
    window = std::make_unique<SdlWindow>(engine, o);
  }
  void TearDown() override { window.reset(); }

  void Push(Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.windowID = SDL_GetWindowID(window->window());
      ev.motion.x = x;
      ev.motion.y = y;
    } else {
      ev.button.windowID = SDL_GetWindowID(window->window());
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      ev.button.clicks = 1;
      ev.button.x = x;
      ev.button.y = y;
    }
    SDL_PushEvent(&ev);
  }
  void Resize(int w, int h) {
    SDL_SetWindowSize(window->window(), w, h);
    ASSERT_TRUE(window->Step());
  }

  Engine engine;
  std::unique_ptr<SdlWindow> window;
  int clicks = 0;
};

}  // namespace

TEST_F(WindowFrontEnd, ScreenSizeIsFixedAtLoadsAndTheViewLetterboxedAfterAResize) {
  ASSERT_TRUE(window->Step());
  EXPECT_EQ(engine.screenWidth(), 200);
  EXPECT_EQ(engine.screenHeight(), 400);
  Resize(400, 400);
  // The game keeps its proportions: a 200 x 400 picture centred between bars.
  EXPECT_EQ(engine.screenWidth(), 200);
  SDL_Rect v = window->View();
  EXPECT_EQ(v.x, 100);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.w, 200);
  EXPECT_EQ(v.h, 400);
  // Window points map into the view, y up; the bars are outside it.
  Vec2 p;
  EXPECT_TRUE(window->ToScreen(100, 0, &p));
  EXPECT_NEAR(p.x, 0, 0.01f);
  EXPECT_NEAR(p.y, 400, 0.01f);
  EXPECT_TRUE(window->ToScreen(250, 300, &p));
  EXPECT_NEAR(p.x, 150, 0.01f);
  EXPECT_NEAR(p.y, 100, 0.01f);
  EXPECT_FALSE(window->ToScreen(50, 300, &p));
  // A wide window halves the scale: the view is 100 x 200 in the middle.
  Resize(400, 200);
  v = window->View();
  EXPECT_EQ(v.w, 100);
  EXPECT_EQ(v.h, 200);
  EXPECT_TRUE(window->ToScreen(200, 100, &p));
  EXPECT_NEAR(p.x, 100, 0.01f);
  EXPECT_NEAR(p.y, 200, 0.01f);
  // The next load takes the window's height, and its width up to portrait proportions: a
  // wide window shows the game between bars.
  engine.LoadScene("ui");
  EXPECT_EQ(engine.screenWidth(), 113);
  EXPECT_EQ(engine.screenHeight(), 200);
  v = window->View();
  EXPECT_EQ(v.x, (400 - 113) / 2);
  EXPECT_EQ(v.w, 113);
  Resize(150, 400);  // narrower than 9:16 is kept as it is
  engine.LoadScene("ui");
  EXPECT_EQ(engine.screenWidth(), 150);
  EXPECT_EQ(engine.screenHeight(), 400);
}

TEST_F(WindowFrontEnd, MouseClicksReachButtonsThroughTheLetterboxAndBarsDoNothing) {
  Resize(400, 400);  // view at x 100..300
  // A press and release inside one frame still counts as a click.
  Push(SDL_MOUSEBUTTONDOWN, 200, 300);
  Push(SDL_MOUSEBUTTONUP, 200, 300);
  ASSERT_TRUE(window->Step());
  EXPECT_TRUE(engine.input().mouseDown[0]);
  EXPECT_FALSE(engine.input().mouseUp[0]);
  ASSERT_TRUE(window->Step());
  EXPECT_TRUE(engine.input().mouseUp[0]);
  EXPECT_EQ(clicks, 1);
  // In the button's half but on a bar: no press at all.
  Push(SDL_MOUSEBUTTONDOWN, 20, 300);
  ASSERT_TRUE(window->Step());
  Push(SDL_MOUSEBUTTONUP, 20, 300);
  ASSERT_TRUE(window->Step());
  ASSERT_TRUE(window->Step());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(engine.input().mouseHeld[0]);
  // A drag: held across frames with the position following, y up.
  Push(SDL_MOUSEBUTTONDOWN, 150, 350);
  ASSERT_TRUE(window->Step());
  Push(SDL_MOUSEMOTION, 250, 340);
  ASSERT_TRUE(window->Step());
  EXPECT_TRUE(engine.input().mouseHeld[0]);
  EXPECT_NEAR(engine.input().mousePosition.x, 150, 0.01f);
  EXPECT_NEAR(engine.input().mousePosition.y, 60, 0.01f);
}

TEST_F(WindowFrontEnd, AMinimisedWindowRunsNoFramesAndAStallIsAThirdOfASecondAtMost) {
  ASSERT_TRUE(window->Step());
  const uint64_t frames = engine.time().frameCount;
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.windowID = SDL_GetWindowID(window->window());
  ev.window.event = SDL_WINDOWEVENT_MINIMIZED;
  SDL_PushEvent(&ev);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(window->Step());
  EXPECT_EQ(engine.time().frameCount, frames);
  ev.window.event = SDL_WINDOWEVENT_RESTORED;
  SDL_PushEvent(&ev);
  ASSERT_TRUE(window->Step());
  EXPECT_EQ(engine.time().frameCount, frames + 1);
  // The time away is not play time.
  EXPECT_LT(engine.time().unscaledDeltaTime, 0.05f);
  SDL_Delay(450);
  ASSERT_TRUE(window->Step());
  EXPECT_LE(engine.time().unscaledDeltaTime, kMaxFrameTime + 1e-6f);
  EXPECT_GT(engine.time().unscaledDeltaTime, 0.3f);
}

TEST_F(WindowFrontEnd, KeysArriveByNameForOneFrameAndQuitEndsTheLoop) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.windowID = SDL_GetWindowID(window->window());
  ev.key.keysym.sym = SDLK_b;
  SDL_PushEvent(&ev);
  ev.key.keysym.sym = SDLK_KP_3;
  SDL_PushEvent(&ev);
  std::vector<std::string> seen;
  struct KeyReader : Component {
    std::vector<std::string>* out;
    explicit KeyReader(std::vector<std::string>* o) : out(o) {}
    void Update() override {
      for (const char* k : {"b", "3", "r"})
        if (Input::GetKeyDown(k)) out->push_back(k);
    }
  };
  engine.CreateObject("keys").AddComponent<KeyReader>(&seen);
  ASSERT_TRUE(window->Step());
  ASSERT_TRUE(window->Step());
  EXPECT_EQ(seen, (std::vector<std::string>{"b", "3"}));
  ev = SDL_Event{};
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
  EXPECT_FALSE(window->Step());
}

TEST_F(WindowFrontEnd, FingersBecomeTouchesWithPhasesInTheView) {
  Resize(400, 400);  // view at x 100..300
  SDL_Event ev{};
  ev.type = SDL_FINGERDOWN;
  ev.tfinger.fingerId = 77;
  ev.tfinger.x = 0.5f;   // window x 200 -> screen x 100
  ev.tfinger.y = 0.75f;  // window y 300 -> screen y 100
  SDL_PushEvent(&ev);
  ASSERT_TRUE(window->Step());
  ASSERT_EQ(engine.input().touches.size(), 1u);
  EXPECT_EQ(engine.input().touches[0].phase, TouchPhase::Began);
  EXPECT_NEAR(engine.input().touches[0].position.x, 100, 0.5f);
  EXPECT_NEAR(engine.input().touches[0].position.y, 100, 0.5f);
  ASSERT_TRUE(window->Step());
  EXPECT_EQ(engine.input().touches[0].phase, TouchPhase::Stationary);
  ev.type = SDL_FINGERMOTION;
  ev.tfinger.x = 0.6f;
  SDL_PushEvent(&ev);
  ASSERT_TRUE(window->Step());
  EXPECT_EQ(engine.input().touches[0].phase, TouchPhase::Moved);
  EXPECT_NEAR(engine.input().touches[0].position.x, 140, 0.5f);
  ev.type = SDL_FINGERUP;
  SDL_PushEvent(&ev);
  ASSERT_TRUE(window->Step());
  ASSERT_EQ(engine.input().touches.size(), 1u);
  EXPECT_EQ(engine.input().touches[0].phase, TouchPhase::Ended);
  ASSERT_TRUE(window->Step());
  EXPECT_TRUE(engine.input().touches.empty());
  // A tap on the button inside one frame: the game still sees it begin, then end.
  ev.type = SDL_FINGERDOWN;
  ev.tfinger.x = 0.5f;
  SDL_PushEvent(&ev);
  ev.type = SDL_FINGERUP;
  SDL_PushEvent(&ev);
  ASSERT_TRUE(window->Step());
  EXPECT_EQ(engine.input().touches[0].phase, TouchPhase::Began);
  ASSERT_TRUE(window->Step());
  EXPECT_EQ(engine.input().touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(clicks, 2);  // both touches began and ended over the button
}

// The shared table of input sequences, as SDL events (window 200 x 400 = the screen, y down).
TEST_F(WindowFrontEnd, InputTableGivesItsFramesThroughSdlEvents) {
  using input_table::Raw;
  std::map<int, SDL_FingerID> sdlId = {{0, 501}, {1, 502}};
  input_table::RunAll(
      [&] {
        OpenWindow();  // nothing held over from the last case
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
      },
      [&](const input_table::Event& e) {
        const int wx = static_cast<int>(e.at.x), wy = 400 - static_cast<int>(e.at.y);
        SDL_Event ev{};
        switch (e.kind) {
          case Raw::Down:
          case Raw::Move:
          case Raw::Up:
            ev.type = e.kind == Raw::Down ? SDL_FINGERDOWN : e.kind == Raw::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
            ev.tfinger.fingerId = sdlId[e.id];
            ev.tfinger.x = e.at.x / 200.f;
            ev.tfinger.y = static_cast<float>(wy) / 400.f;
            SDL_PushEvent(&ev);
            return true;
          case Raw::Cancel: return false;  // SDL has no cancelled finger
          case Raw::Press: Push(SDL_MOUSEBUTTONDOWN, wx, wy); return true;
          case Raw::Drag: Push(SDL_MOUSEMOTION, wx, wy); return true;
          case Raw::Release: Push(SDL_MOUSEBUTTONUP, wx, wy); return true;
          case Raw::Frame: return true;
        }
        return true;
      },
      [&]() -> const InputState& {
        EXPECT_TRUE(window->Step());
        return engine.input();
      });
}

// The window's sound is mixed on SDL's audio thread: a frame loop that stalls (a loaded
// machine, a long first bake) leaves the device playing what sounds, not silence.
TEST(WindowSound, PlaysOnWhileTheFrameLoopStalls) {
  const std::string file = std::string(CUBEFALL_TEST_TMP) + "/window_sound.raw";
  std::remove(file.c_str());
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  {
    Engine engine;
    engine.RegisterScene(0, "empty", [](Engine& e) { e.CreateObject("camera").AddComponent<Camera>(); });
    WindowOptions o;
    o.width = 100;
    o.height = 200;
    o.fontPath = CUBEFALL_FONT_PATH;
    o.vsync = false;
    SdlWindow window(engine, o);
    engine.LoadScene(0);
    SoundClip tone{"tone", std::vector<int16_t>(kAudioRate, 8000)};  // a second of one level
    const int id = engine.audio().AddClip(std::move(tone));
    ASSERT_TRUE(window.Step());
    ASSERT_TRUE(engine.audio().Play(id));
    SDL_Delay(600);  // no frame at all
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr) << "no sound device: the disk driver wrote nothing";
  std::vector<int16_t> samples(static_cast<size_t>(kAudioRate));
  samples.resize(std::fread(samples.data(), sizeof(int16_t), samples.size(), f));
  std::fclose(f);
  // From the tone's first sample, the next 0.4 s are all sound.
  auto first = std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, samples.end());
  const size_t from = static_cast<size_t>(first - samples.begin()), span = kAudioRate * 4 / 10;
  ASSERT_GE(samples.size(), from + span);
  EXPECT_EQ(std::count(samples.begin() + static_cast<std::ptrdiff_t>(from),
                       samples.begin() + static_cast<std::ptrdiff_t>(from + span), int16_t{0}), 0);
}
