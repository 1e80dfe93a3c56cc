// Raw input becomes whole frames of input by one set of rules, fed directly and through the
// headless front end.
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/headless.h"
#include "platform/input_accumulator.h"
#include "../support/input_table.h"

using namespace eng;
using input_table::Raw;

// One shared table of pointer and mouse sequences is played into a bare InputAccumulator and then
// into an engine behind Headless, so both paths are held to the same frames. RunAll gets three
// callbacks: one makes a new target, one passes it an event, and one closes a frame and returns
// its InputState. The last two tests call the accumulator and KeyName directly, for button 1 and
// for keys.
TEST(InputAccumulator, TableOfSequencesGivesItsFrames) {
  std::unique_ptr<InputAccumulator> acc;
  InputState in;
  input_table::RunAll(
      [&] { acc = std::make_unique<InputAccumulator>(); },
      [&](const input_table::Event& e) {
        switch (e.kind) {
          case Raw::Down: acc->PointerDown(e.id, e.at); break;
          case Raw::Move: acc->PointerMove(e.id, e.at); break;
          case Raw::Up: acc->PointerUp(e.id, e.at); break;
          case Raw::Cancel: acc->PointerCancel(e.id, e.at); break;
          case Raw::Press: acc->MouseDown(0, e.at); break;
          case Raw::Drag: acc->MouseMove(e.at); break;
          case Raw::Release: acc->MouseUp(0, e.at); break;
          // A Frame event passes nothing on; the last callback reads the frame out through Fill.
          case Raw::Frame: break;
        }
        return true;
      },
      [&]() -> const InputState& {
        acc->Fill(in);
        return in;
      });
}

TEST(InputAccumulator, TableThroughTheHeadlessFrontEnd) {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Headless> h;
  input_table::RunAll(
      [&] {
        // The old Headless steps the old engine, so it has to go before that engine is replaced.
        h.reset();
        engine = std::make_unique<Engine>();
        h = std::make_unique<Headless>(*engine, 200, 400);
      },
      [&](const input_table::Event& e) {
        switch (e.kind) {
          case Raw::Down: h->TouchDown(e.id, e.at); break;
          case Raw::Move: h->TouchMove(e.id, e.at); break;
          case Raw::Up: h->TouchUp(e.id); break;
          case Raw::Cancel: h->TouchCancel(e.id); break;
          case Raw::Press: h->MouseDown(e.at); break;
          case Raw::Drag: h->MouseMove(e.at); break;
          case Raw::Release: h->MouseUp(); break;
          case Raw::Frame: break;
        }
        return true;
      },
      [&]() -> const InputState& {
        h->Step();
        return engine->input();
      });
}

TEST(InputAccumulator, OtherButtonsAndKeysKeepToTheSameRules) {
  InputAccumulator acc;
  InputState in;
  acc.MouseDown(1, {3, 4});
  acc.MouseUp(1);
  acc.Key("B");
  acc.Key("");
  // A click that begins and ends between two fills is spread over two frames: the first shows
  // button 1 down and held, the second shows it up. "B" is stored as "b" and the empty name adds
  // nothing, hence one key.
  acc.Fill(in);
  EXPECT_TRUE(in.mouseDown[1] && in.mouseHeld[1] && !in.mouseDown[0]);
  EXPECT_TRUE(in.KeyDown("b"));
  EXPECT_EQ(in.keysDown.size(), 1u);
  acc.Fill(in);
  EXPECT_TRUE(in.mouseUp[1] && !in.mouseHeld[1]);
  EXPECT_TRUE(in.keysDown.empty());
}

TEST(InputAccumulator, KeyNamesComeFromOneTable) {
  struct Row {
    int code;
    const char* name;
  };
  // Codes without a name, such as 0, 200 and -1, give the empty string.
  for (Row r : {Row{'b', "b"}, Row{'B', "b"}, Row{'7', "7"}, Row{27, "escape"}, Row{32, "space"}, Row{13, "return"},
                Row{'/', "/"}, Row{0, ""}, Row{200, ""}, Row{-1, ""}})
    EXPECT_EQ(KeyName(r.code), r.name) << r.code;
}
