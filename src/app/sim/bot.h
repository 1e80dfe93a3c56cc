// The bot at the controls of a simulation. It plays like a person: it looks at the scene (where
// the cubes are, how many lifes they show, which buttons are on screen and where), steers the
// ship by dragging with the mouse, and presses buttons by pressing and releasing the mouse over
// their place on the screen. It never calls into the game to act.
//
//   steady  plays to win: dodges cubes from above, stands under the cube it can shoot down
//           soonest, picks the card that adds the most fire power, buys permanent upgrades
//           whenever the coins cover a price;
//   novice  plays like a first-time player (app/sim/novice.h): sees the field late, steers
//           by the labels toward the weakest cube, dodges late, moves its finger at a
//           limited speed and not quite where it meant, takes cards by a fixed preference,
//           buys permanent upgrades whenever the coins cover a price;
//   idle    presses Start, the first card and Continue and the main-menu button; never drags,
//           never buys.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "app/drag_pilot.h"
#include "app/sim/cards.h"
#include "app/sim/novice.h"
#include "app/sim/pilot.h"
#include "platform/headless/headless.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/scene_view.h"

namespace app::sim {

// What the field holds, as the bot last looked at it.
struct FieldCount {
  int cubes = 0, bullets = 0;
  int64_t lifes = 0;
};

enum class BotStyle { Idle, Steady, Novice };

class Bot {
 public:
  Bot(eng::Headless& h, bool steady, double fps);
  // `seed` feeds the novice's imprecision (never the game's random source).
  Bot(eng::Headless& h, BotStyle style, double fps, uint64_t seed = 1, const NoviceParams& novice = {});
  // Looks at the scene after a frame and scripts the input of the next one.
  void AfterFrame();
  // Counts the live cubes, bullets and lifes on the field now.
  FieldCount Count();
  // Not empty once the screen can never be got past: the cards and an end panel shown at once,
  // or no button pressed for a minute outside play. Names the frame and the panels shown.
  const std::string& stuck() const { return stuck_; }

 private:
  enum class Screen { None, Menu, Play, Choice, End };
  Screen Look();
  void WatchForDeadEnd(Screen s);
  // Presses (this frame) and releases (the next) over a button, once it is still and on top.
  bool Ready() const;
  bool OnTop(eng::Button* b);
  void PressAt(eng::Button* b);
  void LetGo();
  void Menu();  // buys what the coins cover (steady), then starts
  void Choice();
  void End();
  void Steer();
  void SteerNovice();
  // Steers the ship toward x with the drag pilot.
  void Drag(float x);
  Field ReadField();
  float WatchFire(float seconds, float shipX);

  eng::Headless& h_;
  eng::Engine& e_;
  game::SceneView view_;  // all it sees of the game
  DragPilot drag_;
  BotStyle style_;
  bool steady_;
  double fps_;
  int framesPerLook_;  // the steering looks at the field this often
  uint64_t reaction_;  // frames a person takes before pressing the next button

  uint64_t frame_ = 0;
  uint64_t playFrame_ = 0;  // frames seen in play: speeds are measured over these
  uint64_t waitUntil_ = 0;  // frame before which no new press starts (a person's pace)
  bool releaseNext_ = false;
  float targetX_ = 0;
  Screen last_ = Screen::None;
  std::map<const eng::Button*, eng::Rect> lastRect_;  // to see that a button stands still
  uint64_t lastProgress_ = 0;  // the last frame in play or with a press
  std::string stuck_;

  // Fire power the ship was seen to put out, and the cubes' speeds.
  uint64_t lastBulletOrder_ = 0;
  uint64_t lastLook_ = 0;
  double firedDamage_ = 0, firedTime_ = 0;  // decaying sums over the last seconds of play
  std::map<uint64_t, std::pair<float, uint64_t>> lastCubeY_;  // cube -> (y, frame)
  float fallSpeed_ = 3;
  float sliderValue_ = 0, sliderRate_ = 0;
  uint64_t sliderFrame_ = 0;

  Pilot pilot_;
  Grades grades_;        // the upgrades this level has given, as the bot remembers them
  int chosenKind_ = -1;  // the card pressed, taken once continue is pressed

  // The novice: its looks at the field, kept until they are a reaction time old.
  struct Sight {
    uint64_t playFrame = 0;
    Field field;
    float top = 0;  // the highest world y it watches
  };
  NoviceParams noviceParams_;
  NoviceChooser novice_;
  BotRandom random_;
  BotRandom cardRandom_;  // apart, so a random card policy leaves the hand's draws as they were
  std::deque<Sight> looks_;
  uint64_t decidedOn_ = UINT64_MAX;  // the look the last decision was made on
  bool meaning_ = false;
  float meantX_ = 0, aimX_ = 0, fingerX_ = 0;  // where it means to go, where it aims, where its finger asks
};

}  // namespace app::sim
