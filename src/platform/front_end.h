// A front end: what puts the engine in front of a player, or of a test. The engine knows nothing
// of windows, pages or devices; a front end derives from FrontEnd and supplies them.
//
// What a front end supplies, and when the engine calls it:
//   the frame loop  Its own loop (a window's event loop, the page's animation frames, a test's
//                   steps) calls RunFrame(dt) once a frame with the seconds since the last one.
//   input           Its device's events go into input() as they arrive (input_accumulator.h), in
//                   engine screen pixels from the bottom-left, y up; RunFrame hands the frame's
//                   input to the engine first.
//   the screen      FixScreen() sets engine().SetScreenSize as each scene load begins, by the
//                   letterbox rule (letterbox.h), so the new scene sizes itself once.
//   drawing         Present(list) in step 8 of the frame: the draw executor. Shapes come baked
//                   into pixels by the engine (sprite_atlas.h); an executor copies sprites,
//                   fills boxes and draws text. A front end that does not draw leaves it out, and
//                   the engine builds no list for it.
//   audio out       Sound(audio, dt) as each frame begins: it pulls as many mixed samples as its
//                   device needs (audio.h).
//   the store       The save record is read before the first frame, so the store is chosen with
//                   the runtime, not here: a file in the save folder on the desktop
//                   (FileStore), localStorage in the page, the engine's MemoryStore otherwise.
//
// Connect() tells the engine which of these the front end has; the destructor takes them back.
// The smallest front end is platform/headless: input and the frame loop only.
#pragma once

#include "platform/engine.h"
#include "platform/input_accumulator.h"

namespace eng {

class FrontEnd {
 public:
  struct Parts {
    bool screen = false;  // FixScreen at each scene load (and once in Connect)
    bool draws = false;   // Present
    bool sounds = false;  // Sound
  };

  virtual ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // One frame of dt seconds: the input gathered since the last frame, then the engine's frame.
  void RunFrame(float dt);

  Engine& engine() const { return engine_; }
  InputAccumulator& input() { return input_; }
  // A touch-first device; the game reads it as input().isMobile.
  void SetMobile(bool mobile) {
    mobile_ = mobile;
    engine_.input().isMobile = mobile;
  }

 protected:
  explicit FrontEnd(Engine& e) : engine_(e) {}
  // Call once, at the end of the front end's constructor.
  void Connect(Parts parts);
  // Takes the parts back from the engine (the destructor does it too); call it first in a
  // destructor that frees what Present or Sound use.
  void Disconnect();

  virtual void FixScreen() {}
  virtual void Present(const DrawList&) {}
  virtual void Sound(AudioService&, float /*dt*/) {}

 private:
  Engine& engine_;
  InputAccumulator input_;
  Parts parts_;
  bool mobile_ = false;
  Event<>::Token loading_ = 0;
};

}  // namespace eng
