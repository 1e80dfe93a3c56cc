#include "platform/web/web_front_end.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/camera.h"
#include "platform/letterbox.h"
#include "platform/ui.h"

extern "C" {
int cf_init();
void cf_view_size(int* w, int* h);
int cf_take_resumed();
int cf_hidden();
int cf_take_events(float* out, int max);
// One frame for the page's drawer (web/js/drawer.js): `count` words, the bytes they point into.
void cf_frame(int plan, const int32_t* words, int count, const uint8_t* bytes, int byteCount, int commands, int w,
              int h, int vx, int vy, int vw);
int cf_engine_draw();
int cf_audio_need(float dt);
void cf_audio_push(const int16_t* samples, int count);
int cf_can_vibrate();
void cf_vibrate(int milliseconds);
}

namespace eng {

namespace {
WebFrontEnd* g_front = nullptr;
}  // namespace

WebFrontEnd::WebFrontEnd(Engine& e) : FrontEnd(e) {
  g_front = this;
  SetMobile(cf_init() != 0);
  if (cf_engine_draw()) plan_ = std::make_unique<CanvasPlan>();
  Connect({.screen = true, .draws = true, .sounds = true});
  if (cf_can_vibrate()) e.haptics().vibrate = [](int ms) { cf_vibrate(ms); };
}

// The page's Web Audio starts with the first touch, click or key (browsers refuse sound before
// one); until then what would have played is dropped, not saved up.
void WebFrontEnd::Sound(AudioService& audio, float dt) {
  const int need = cf_audio_need(dt);
  if (need < 0) {
    audio.mixer().StopAll();
    return;
  }
  if (need == 0) return;
  sound_.resize(static_cast<size_t>(need));
  audio.Render(sound_.data(), sound_.size());
  cf_audio_push(sound_.data(), need);
}

void WebFrontEnd::FixScreen() {
  int vw = 0, vh = 0, w = 0, h = 0;
  cf_view_size(&vw, &vh);
  FitScreen(vw, vh, w, h);
  engine().SetScreenSize(w, h);
}

void WebFrontEnd::Start() {
  emscripten_request_animation_frame_loop(
      [](double now, void* self) -> EM_BOOL { return static_cast<WebFrontEnd*>(self)->Tick(now); }, this);
}

void WebFrontEnd::TakeInput() {
  float buf[4 * 64];
  int n;
  while ((n = cf_take_events(buf, 64)) > 0) {
    for (int i = 0; i < n; ++i) {
      const float* ev = buf + 4 * i;
      FeedPageEvent(input(), static_cast<int>(ev[0]), static_cast<int>(ev[1]), {ev[2], ev[3]});
    }
    if (n < 64) break;
  }
}

bool WebFrontEnd::Tick(double nowMs) {
  if (cf_hidden()) {
    lastMs_ = -1;
    return true;
  }
  if (cf_take_resumed()) {
    lastMs_ = -1;
    input().FocusLost();  // back from hidden, sideways or another window: the game may pause
  }
  if (holdAfter_ >= 0) {
    if (framesRun_ >= holdAfter_) return true;
    ++framesRun_;
    TakeInput();
    RunFrame(1.f / 60.f);
    return true;
  }
  int fps = engine().time().targetFrameRate;
  double dt = lastMs_ < 0 ? 1.0 / 60 : (nowMs - lastMs_) / 1000.0;
  // Fast displays: keep to the game's frame rate (with room for the display's jitter).
  if (lastMs_ >= 0 && fps > 0 && dt < 1.0 / fps - 0.004) return true;
  lastMs_ = nowMs;
  TakeInput();
  RunFrame(static_cast<float>(dt));  // the engine caps a long frame
  if (afterFrames_ && afterFrames_()) afterFrames_ = nullptr;
  return true;
}

// The draw list as the drawer's words: each command an op and its fields, in the order of the
// drawer's `list` (drawer.js); texts point into the list's characters.
void WebFrontEnd::ListWords(const DrawList& list, const PixelRect& view) {
  std::vector<int32_t>& out = words_;
  out.clear();
  auto i = [&out](int32_t v) { out.push_back(v); };
  auto f = [&out](float v) {
    int32_t w;
    std::memcpy(&w, &v, sizeof w);
    out.push_back(w);
  };
  auto rgba = [&f](const Color& c) {
    f(c.r);
    f(c.g);
    f(c.b);
    f(c.a);
  };
  i(1);
  i(list.width);
  i(list.height);
  f(list.clear.r);
  f(list.clear.g);
  f(list.clear.b);
  i(view.x);
  i(view.y);
  i(view.w);
  bool additive = false, looksSent = false;
  for (const DrawCmd& d : list.cmds) {
    if (d.kind != DrawCmd::Kind::Capsules && d.additive != additive) {
      additive = d.additive;
      i(2);
      i(additive ? 1 : 0);
    }
    switch (d.kind) {
      case DrawCmd::Kind::Rect:
        i(3);
        for (float v : {d.x, d.y, d.w, d.h, d.radius, d.rotation}) f(v);
        rgba(d.color);
        i(d.gradient ? 1 : 0);
        rgba(d.color2);
        rgba(d.stroke);
        f(d.strokeWidth);
        break;
      case DrawCmd::Kind::Circle:
        i(4);
        for (float v : {d.x, d.y, d.w}) f(v);
        rgba(d.color);
        rgba(d.stroke);
        f(d.strokeWidth);
        f(d.inner);
        rgba(d.color2);
        break;
      case DrawCmd::Kind::Line:
        i(5);
        for (float v : {d.x, d.y, d.w, d.h, d.radius}) f(v);
        rgba(d.color);
        f(d.inner);
        rgba(d.color2);
        break;
      case DrawCmd::Kind::Triangles: {
        if (d.count < 3 || d.first > list.points.size() || d.count > list.points.size() - d.first) break;
        i(6);
        rgba(d.color);
        i(static_cast<int32_t>(d.count));
        for (uint32_t k = 0; k < d.count; ++k) {
          f(list.points[d.first + k].x);
          f(list.points[d.first + k].y);
        }
        break;
      }
      case DrawCmd::Kind::Text:
        if (list.text(d).empty()) break;
        i(7);
        for (float v : {d.x, d.y, d.fontSize, d.maxWidth}) f(v);
        i(static_cast<int32_t>(d.align));
        i(d.bold ? 1 : 0);
        f(d.rotation);
        rgba(d.color);
        rgba(d.shadow);
        i(static_cast<int32_t>(d.first));
        i(static_cast<int32_t>(d.count));
        break;
      case DrawCmd::Kind::Capsules: {
        const std::span<const Capsule> capsules = list.capsulesOf(d);
        if (capsules.empty()) break;
        if (!looksSent) {  // the frame's looks, once, before its first capsules
          looksSent = true;
          i(8);
          i(static_cast<int32_t>(list.looks.size()));
          for (const CapsuleLook& l : list.looks) {
            f(l.glowWidth);
            f(l.glowInner);
            rgba(l.glow);
            rgba(l.glowMiddle);
            f(l.width);
            f(l.inner);
            rgba(l.body);
            rgba(l.core);
          }
        }
        i(9);
        const size_t n = out.size();
        i(0);
        for (const Capsule& k : capsules) {
          if (!list.lookOf(k)) continue;
          ++out[n];
          i(static_cast<int32_t>(k.look));
          f(k.a.x);
          f(k.a.y);
          f(k.b.x);
          f(k.b.y);
        }
        additive = false;  // each capsule's body is drawn last
        break;
      }
    }
  }
}

void WebFrontEnd::Present(const DrawList& list) {
  // The screen's place in the canvas by the one letterbox rule, as the window's.
  int cw = 0, ch = 0;
  cf_view_size(&cw, &ch);
  const PixelRect view = Letterbox(cw, ch, list.width, list.height);
  const auto commands = static_cast<int>(list.cmds.size());
  if (plan_) {
    plan_->Build(list, view);
    cf_frame(1, plan_->words().data(), static_cast<int>(plan_->words().size()), plan_->bytes().data(),
             static_cast<int>(plan_->bytes().size()), commands, list.width, list.height, view.x, view.y, view.w);
    return;
  }
  ListWords(list, view);
  cf_frame(0, words_.data(), static_cast<int>(words_.size()), reinterpret_cast<const uint8_t*>(list.chars.data()),
           static_cast<int>(list.chars.size()), commands, list.width, list.height, view.x, view.y, view.w);
}

bool WebFrontEnd::ObjectScreenPosition(const char* name, Vec2& out) const {
  for (const auto& o : engine().objects()) {
    if (o->name != name || !o->activeInHierarchy()) continue;
    if (const RectTransform* rt = o->GetComponent<RectTransform>()) {
      out = UISystem::ScreenRect(*rt).Center();
      return true;
    }
    const Camera* cam = Camera::main();
    if (!cam) return false;
    Vec3 s = cam->WorldToScreenPoint(o->transform().position());
    out = {s.x, s.y};
    return true;
  }
  return false;
}

bool WebFrontEnd::ObjectText(const char* name, std::string& out) const {
  for (const auto& o : engine().objects()) {
    if (o->name != name || !o->activeInHierarchy()) continue;
    const UIText* t = o->GetComponentInChildren<UIText>();
    if (!t) return false;
    out = t->text;
    return true;
  }
  return false;
}

}  // namespace eng

// Read-only hooks for the page and its tests (window.cubefall wraps them).
extern "C" EMSCRIPTEN_KEEPALIVE const char* cubefall_object_text(const char* name) {
  static std::string text;
  text.clear();
  if (eng::g_front && name) eng::g_front->ObjectText(name, text);
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE double cubefall_play_time() {
  return eng::g_front ? eng::g_front->engine().time().unscaledTime : 0;
}

// For the page (and its tests): "x y" of an object's screen position, or "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* cubefall_object_screen(const char* name) {
  static char buf[64];
  eng::Vec2 p;
  if (!eng::g_front || !name || !eng::g_front->ObjectScreenPosition(name, p)) return "";
  std::snprintf(buf, sizeof buf, "%.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}
