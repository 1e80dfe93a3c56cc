// One table of raw input sequences and the frames of input each must give, run through every
// front end's feeding code (headless, window, browser) so they cannot drift apart.
//
// Positions lie inside a 200 x 400 screen (the window test's), and an Up or Release happens where
// the pointer last was, so front ends that lift "where it is" see the same thing.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace input_table {

enum class Raw { Down, Move, Up, Cancel, Press, Drag, Release, Frame };

struct Event {
  Raw kind;
  int id = 0;
  eng::Vec2 at{};
};

struct Seen {
  int id;
  eng::TouchPhase phase;
  eng::Vec2 at;
};

struct FrameState {
  std::vector<Seen> touches;
  bool down = false, held = false, up = false;  // left mouse button
  std::optional<eng::Vec2> mouse;
};

struct Case {
  std::string name;
  std::vector<Event> events;  // each Frame event runs a frame
  std::vector<FrameState> frames;
};

inline FrameState Touches(std::vector<Seen> t) {
  FrameState f;
  f.touches = std::move(t);
  return f;
}
inline FrameState Mouse(bool down, bool held, bool up, eng::Vec2 at) {
  FrameState f;
  f.down = down, f.held = held, f.up = up, f.mouse = at;
  return f;
}

inline const std::vector<Case>& Cases() {
  using P = eng::TouchPhase;
  const Event F{Raw::Frame};
  const eng::Vec2 a{40, 100}, a2{44, 100}, b{120, 300}, b2{130, 300};
  static const std::vector<Case> cases = {
      {"a tap inside one frame begins, then ends",
       {{Raw::Down, 0, a}, {Raw::Move, 0, a2}, {Raw::Up, 0, a2}, F, F, F},
       {Touches({{0, P::Began, a}}), Touches({{0, P::Ended, a2}}), Touches({})}},
      {"two fingers interleaved keep their order and phases",
       {{Raw::Down, 0, a}, F, {Raw::Down, 1, b}, {Raw::Move, 0, a2}, F, {Raw::Up, 0, a2}, {Raw::Move, 1, b2}, F, F,
        {Raw::Up, 1, b2}, F, F},
       {Touches({{0, P::Began, a}}),
        Touches({{0, P::Moved, a2}, {1, P::Began, b}}),
        Touches({{0, P::Ended, a2}, {1, P::Moved, b2}}),
        Touches({{1, P::Stationary, b2}}),
        Touches({{1, P::Ended, b2}}),
        Touches({})}},
      {"an id that goes down again before its end starts a new finger",
       {{Raw::Down, 0, a}, F, {Raw::Down, 0, b}, F, F, {Raw::Up, 0, b}, F},
       {Touches({{0, P::Began, a}}), Touches({{0, P::Ended, a}, {0, P::Began, b}}), Touches({{0, P::Stationary, b}}), Touches({{0, P::Ended, b}})}},
      {"a cancel is reported as such",
       {{Raw::Down, 0, a}, F, {Raw::Cancel, 0, a}, F, F},
       {Touches({{0, P::Began, a}}), Touches({{0, P::Canceled, a}}), Touches({})}},
      {"a click inside one frame is a press, then a release",
       {{Raw::Press, 0, a}, {Raw::Release, 0, a}, F, F, F},
       {Mouse(true, true, false, a), Mouse(false, false, true, a), Mouse(false, false, false, a)}},
      {"a drag across frames holds and follows the mouse",
       {{Raw::Press, 0, a}, F, {Raw::Drag, 0, b}, F, {Raw::Release, 0, b}, F},
       {Mouse(true, true, false, a), Mouse(false, true, false, b), Mouse(false, false, true, b)}},
      {"a release and a new press inside one frame are a release, then a press",
       {{Raw::Press, 0, a}, F, {Raw::Release, 0, a}, {Raw::Press, 0, a}, F, F},
       {Mouse(true, true, false, a), Mouse(false, false, true, a), Mouse(true, true, false, a)}},
  };
  return cases;
}

// Runs each case through `feed` (false: this front end cannot make that event, so the case is
// skipped) and `frame` (runs one frame and returns its input), comparing frame by frame.
// `fresh` gives a clean front end for each case.
inline void RunAll(const std::function<void()>& fresh, const std::function<bool(const Event&)>& feed,
                   const std::function<const eng::InputState&()>& frame) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    fresh();
    size_t f = 0;
    for (const Event& e : c.events) {
      if (e.kind != Raw::Frame) {
        if (!feed(e)) break;
        continue;
      }
      const eng::InputState& in = frame();
      ASSERT_LT(f, c.frames.size());
      const FrameState& want = c.frames[f];
      SCOPED_TRACE("frame " + std::to_string(f));
      ++f;
      ASSERT_EQ(in.touches.size(), want.touches.size());
      for (size_t i = 0; i < want.touches.size(); ++i) {
        EXPECT_EQ(in.touches[i].fingerId, want.touches[i].id) << "touch " << i;
        EXPECT_EQ(in.touches[i].phase, want.touches[i].phase) << "touch " << i;
        EXPECT_NEAR(in.touches[i].position.x, want.touches[i].at.x, 0.5f) << "touch " << i;
        EXPECT_NEAR(in.touches[i].position.y, want.touches[i].at.y, 0.5f) << "touch " << i;
      }
      EXPECT_EQ(in.mouseDown[0], want.down);
      EXPECT_EQ(in.mouseHeld[0], want.held);
      EXPECT_EQ(in.mouseUp[0], want.up);
      if (want.mouse) {
        EXPECT_NEAR(in.mousePosition.x, want.mouse->x, 0.5f);
        EXPECT_NEAR(in.mousePosition.y, want.mouse->y, 0.5f);
      }
    }
  }
}

}  // namespace input_table
