// The browser front end (front_end.h): drives the engine from the page's animation frames,
// draws its draw list on the page's 2D canvas and feeds it touch, mouse and key input. The page
// side is web/js/: page.js (canvas, page life), input.js, audio.js, storage.js, drawing.js
// and hook.js (window.cubefall, for tests), joined by the build.
//
// The screen: at each scene load its size is fixed to the canvas in its pixels (shaped by the
// one letterbox rule, letterbox.h); after a resize or an address bar's change the same screen is
// placed by that rule's Letterbox (scaled to fit, centred) until the next load. A hidden tab
// gets no frames, and the first frame after it comes back is an ordinary one, not all the time
// it was away.
//
// Drawing: each frame goes to the page's drawer (web/js/drawer.js, in a worker of its own where
// the browser can hand it the canvas) as one array: the draw list's commands, whose small shapes
// the drawer paints once into pictures and copies. With ?draw=engine the frame is planned
// instead (canvas_plan.h): copies of the engine's baked sprites, the same the desktop copies,
// fills, the few shapes too large for a sprite, and texts. That is the way to the same pixels as
// the desktop, but not yet the faster in late play.
//
// Sound: each frame hands the page's Web Audio the mixed samples it needs to stay a little
// ahead; vibration where the phone has it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas_plan.h"
#include "platform/front_end.h"
#include "platform/web/pointer_input.h"

namespace eng {

class WebFrontEnd final : public FrontEnd {
 public:
  // Sets up the canvas and input and fixes the first screen size; call before the first load.
  explicit WebFrontEnd(Engine& e);
  WebFrontEnd(const WebFrontEnd&) = delete;
  WebFrontEnd& operator=(const WebFrontEnd&) = delete;

  // Starts the animation-frame loop and returns; the browser calls back from then on.
  void Start();
  // Frames of 1/60 s whatever the clock says, and none after the first `frames`: the picture
  // then stands as a headless run of as many frames leaves it (to compare with the desktop's).
  void HoldAfter(int frames) { holdAfter_ = frames; }
  // Work done after each frame the page runs, until it returns true (the sounds made over the
  // first frames).
  void AfterFrames(std::function<bool()> work) { afterFrames_ = std::move(work); }

  // Screen position (pixels, y up) of the first active object with this name: the centre of a
  // widget, or the projection of a world object through the main camera. False when none.
  bool ObjectScreenPosition(const char* name, Vec2& out) const;
  // Text of the first text label on the first active object with this name or under it.
  bool ObjectText(const char* name, std::string& out) const;


 private:
  bool Tick(double nowMs);
  void TakeInput();
  void FixScreen() override;
  void Present(const DrawList& list) override;
  void ListWords(const DrawList& list, const PixelRect& view);
  void Sound(AudioService& audio, float dt) override;

  double lastMs_ = -1;
  int holdAfter_ = -1, framesRun_ = 0;
  std::vector<int32_t> words_;  // the frame on its way to the page's drawer, kept to reuse its buffer
  std::unique_ptr<CanvasPlan> plan_;  // with ?draw=engine
  std::function<bool()> afterFrames_;
  std::vector<int16_t> sound_;  // the frame's mixed samples on their way to the page
};

}  // namespace eng
