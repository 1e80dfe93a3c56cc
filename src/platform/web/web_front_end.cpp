#include "platform/web/web_front_end.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>

#include "platform/camera.h"
#include "platform/letterbox.h"
#include "platform/ui.h"

extern "C" {
int cf_init();
void cf_view_size(int* w, int* h);
int cf_take_resumed();
int cf_hidden();
int cf_take_events(float* out, int max);
void cf_begin(int w, int h, float r, float g, float b, int vx, int vy, int vw, int vh);
void cf_end(int commands);
void cf_blend(int additive);
void cf_rect(float x, float y, float w, float h, float radius, float rot, float r, float g, float b, float a,
             int grad, float r2, float g2, float b2, float a2, float sr, float sg, float sb, float sa, float sw);
void cf_circle(float x, float y, float radius, float r, float g, float b, float a, float sr, float sg, float sb,
               float sa, float sw, float inner, float r2, float g2, float b2, float a2);
void cf_line(float x0, float y0, float x1, float y1, float width, float r, float g, float b, float a, float inner,
             float r2, float g2, float b2, float a2);
void cf_triangles(const float* pts, int count, float r, float g, float b, float a);
void cf_text(const char* s, float x, float y, float size, float maxWidth, int align, int bold, float rot, float r,
             float g, float b, float a, float shr, float shg, float shb, float sha);
void cf_draw(const int32_t* words, int count, const uint8_t* bytes, int commands);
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
  return true;
}

void WebFrontEnd::Present(const DrawList& list) {
  // The screen's place in the canvas by the one letterbox rule, as the window's.
  int cw = 0, ch = 0;
  cf_view_size(&cw, &ch);
  const PixelRect view = Letterbox(cw, ch, list.width, list.height);
  if (plan_) {
    plan_->Build(list, view);
    cf_draw(plan_->words().data(), static_cast<int>(plan_->words().size()), plan_->bytes().data(),
            static_cast<int>(list.cmds.size()));
    return;
  }
  cf_begin(list.width, list.height, list.clear.r, list.clear.g, list.clear.b, view.x, view.y, view.w, view.h);
  bool additive = false;
  for (const DrawCmd& d : list.cmds) {
    const Color& c = d.color;
    if (d.additive != additive) {
      additive = d.additive;
      cf_blend(additive ? 1 : 0);
    }
    switch (d.kind) {
      case DrawCmd::Kind::Rect:
        cf_rect(d.x, d.y, d.w, d.h, d.radius, d.rotation, c.r, c.g, c.b, c.a, d.gradient ? 1 : 0, d.color2.r,
                d.color2.g, d.color2.b, d.color2.a, d.stroke.r, d.stroke.g, d.stroke.b, d.stroke.a, d.strokeWidth);
        break;
      case DrawCmd::Kind::Circle:
        cf_circle(d.x, d.y, d.w, c.r, c.g, c.b, c.a, d.stroke.r, d.stroke.g, d.stroke.b, d.stroke.a, d.strokeWidth,
                  d.inner, d.color2.r, d.color2.g, d.color2.b, d.color2.a);
        break;
      case DrawCmd::Kind::Line:
        cf_line(d.x, d.y, d.w, d.h, d.radius, c.r, c.g, c.b, c.a, d.inner, d.color2.r, d.color2.g, d.color2.b,
                d.color2.a);
        break;
      case DrawCmd::Kind::Triangles:
        if (d.count >= 3 && d.first + d.count <= list.points.size())
          cf_triangles(&list.points[d.first].x, static_cast<int>(d.count), c.r, c.g, c.b, c.a);
        break;
      case DrawCmd::Kind::Text:
        text_.assign(list.text(d));
        cf_text(text_.c_str(), d.x, d.y, d.fontSize, d.maxWidth, static_cast<int>(d.align), d.bold ? 1 : 0,
                d.rotation, c.r, c.g, c.b, c.a, d.shadow.r, d.shadow.g, d.shadow.b, d.shadow.a);
        break;
    }
  }
  cf_end(static_cast<int>(list.cmds.size()));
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
