// How many times faster than real time the simulation plays: frames of play per second of wall
// time, divided by 60, with the steady bot at the controls (the engine's frame and the bot's look
// after it, as `cubefall simulate` runs them). Three cases:
//   fresh   level 1 from a fresh save;
//   strong  a level whose weapons are strongly upgraded (debug keys at the start of play), which
//           keeps thousands of bullets alive;
//   crowd   the crowd of bench/crowd_scene.h: walls of cubes, bouncing bullets, about 5,000 of
//           them; timed once its first seconds have filled the field.
//
//   sim_speed [--case NAME]... [--peer OTHER]... [--rounds N] [--data DIR]
//     --case    only these cases (default: all three)
//     --peer    OTHER (this program built against another version of the game, see
//               scripts/frame-bench-peer) plays the same cases in turns with this build, in the
//               same run, and each case gets its ratio; may repeat
//     --data    the level data of fresh and strong (default: this build's data folder; the peer
//               is given the same); the crowd always plays its frozen data in bench/crowd
//     --one     one round of the cases as lines of numbers (what --peer reads)
// Run the release build: build/release/sim_speed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/bot.h"
#include "core/game_state_controller.h"
#include "crowd_scene.h"
#include "platform/headless/headless.h"
#include "platform/store.h"
#include "scenes/game_scene.h"
#include "scenes/runtime.h"
#include "weapons/bullet_controller.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  double playSeconds = 0, wallSeconds = 0, bullets = 0;
  int maxBullets = 0;
  std::string result;
};

struct Setup {
  uint64_t seed = 1;
  std::vector<std::string> keys;  // debug keys pressed once play has begun, one a frame
  double maxPlaySeconds = 0;
  fs::path dataDir;
  const char* save = nullptr;        // a save record to start from; null: a fresh save
  double warmSeconds = 0;            // play not timed at the start
  int width = 1080, height = 1920;
};

int LiveBullets() {
  auto* bc = game::BulletController::Instance();
  return bc ? static_cast<int>(bc->bullets().size()) : 0;
}

// Plays one level from program start.
Result PlayLevel(const Setup& s) {
  game::RuntimeOptions options;
  options.seed = s.seed;
  options.debug = !s.keys.empty();
  options.dataDir = s.dataDir;
  options.width = s.width;
  options.height = s.height;
  eng::MemoryStore store;
  if (s.save) store.SetString("Save", s.save);
  crowd::Silent(options);
  game::GameRuntime rt(options, &store);
  rt.Boot();
  eng::Headless h(rt.engine(), s.width, s.height);
  app::sim::Bot bot(h, true, 60);
  auto playing = [&] {
    return rt.engine().activeSceneIndex() == game::kGameSceneIndex && game::GameStateController::IsGame();
  };
  Result r;
  size_t pressed = 0;
  uint64_t playFrames = 0, timedFrames = 0, samples = 0;
  double bulletSum = 0;
  auto* state = static_cast<game::GameStateController*>(nullptr);
  auto start = std::chrono::steady_clock::now();
  bool timing = s.warmSeconds <= 0;
  for (uint64_t frame = 0; frame < 60ull * 60 * 60; ++frame) {
    bool before = playing();
    if (before && pressed < s.keys.size()) h.PressKey(s.keys[pressed++]);
    h.Step(1.f / 60.f);
    if (before || playing()) {
      ++playFrames;
      if (timing) ++timedFrames;
    }
    if (!state && rt.engine().activeSceneIndex() == game::kGameSceneIndex) state = game::GameStateController::Instance();
    if (state && state->levelEnded()) {
      r.result = "ended";
      break;
    }
    if (timing && playFrames % 60 == 0 && playing()) {
      int n = LiveBullets();
      bulletSum += n;
      ++samples;
      r.maxBullets = std::max(r.maxBullets, n);
    }
    if (static_cast<double>(playFrames) / 60 >= s.maxPlaySeconds) {
      r.result = "cut";
      break;
    }
    bot.AfterFrame();
    if (!timing && static_cast<double>(playFrames) / 60 >= s.warmSeconds) {
      timing = true;
      start = std::chrono::steady_clock::now();
    }
  }
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.playSeconds = static_cast<double>(timedFrames) / 60;
  r.bullets = samples ? bulletSum / static_cast<double>(samples) : 0;
  if (r.result.empty()) r.result = "hour";
  return r;
}

struct Case {
  std::string name, title;
  std::vector<Setup> runs;
};

std::vector<Case> Cases(const fs::path& base, const fs::path& crowdData) {
  std::vector<Case> cases;
  Case fresh{"fresh", "level 1, fresh save", {}};
  for (uint64_t seed = 1; seed <= 5; ++seed) fresh.runs.push_back({seed, {}, 20 * 60, base, nullptr, 0});
  cases.push_back(fresh);

  // Turrets, wide fans, more front bullets, faster fire and bouncing walls.
  std::vector<std::string> keys;
  for (int i = 0; i < 6; ++i) keys.push_back("6");
  for (int i = 0; i < 8; ++i) keys.push_back("1");
  for (int i = 0; i < 4; ++i) keys.push_back("2");
  for (int i = 0; i < 6; ++i) keys.push_back("3");
  for (int i = 0; i < 6; ++i) keys.push_back("4");
  keys.push_back("5");
  Case strong{"strong", "strongly upgraded weapons", {}};
  for (uint64_t seed = 1; seed <= 3; ++seed) strong.runs.push_back({seed, keys, 120, base, nullptr, 0});
  cases.push_back(strong);

  std::vector<std::string> crowdKeys;
  for (const char* k = crowd::kKeys; *k; ++k) crowdKeys.emplace_back(1, *k);
  Case c{"crowd", "the crowd (walls, bounces)", {}};
  for (uint64_t seed = 1; seed <= 2; ++seed) c.runs.push_back({seed, crowdKeys, 40, crowdData, crowd::kSave, 10, 486, 1000});
  cases.push_back(c);
  return cases;
}

std::string Line(const std::vector<Result>& runs) {
  std::ostringstream os;
  for (const Result& r : runs) os << r.playSeconds << ' ' << r.wallSeconds << ' ' << r.bullets << ' ' << r.maxBullets << ' ' << r.result << ' ';
  return os.str();
}

std::vector<Result> Parse(const std::string& line) {
  std::istringstream is(line);
  std::vector<Result> v;
  Result r;
  while (is >> r.playSeconds >> r.wallSeconds >> r.bullets >> r.maxBullets >> r.result) v.push_back(r);
  return v;
}

double Speed(const std::vector<Result>& runs) {
  double play = 0, wall = 0;
  for (const Result& r : runs) play += r.playSeconds, wall += r.wallSeconds;
  return wall > 0 ? play / wall : 0;
}

void Report(const std::string& name, const std::vector<Result>& runs) {
  for (const Result& r : runs)
    std::printf("  %-28s %7.1f s of play in %6.2f s: %6.0fx real time, bullets %6.0f on average, %5d at most (%s)\n",
                name.c_str(), r.playSeconds, r.wallSeconds, r.playSeconds / r.wallSeconds, r.bullets, r.maxBullets,
                r.result.c_str());
  std::printf("%s: %.0fx real time over %zu runs\n\n", name.c_str(), Speed(runs), runs.size());
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> only, peers;
  bool one = false;
  int rounds = 1;
  fs::path base = CUBEFALL_DATA_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--case" && i + 1 < argc) {
      only.push_back(argv[++i]);
    } else if (a == "--peer" && i + 1 < argc) {
      peers.push_back(argv[++i]);
    } else if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--data" && i + 1 < argc) {
      base = fs::absolute(argv[++i]);
    } else if (a == "--one") {
      one = true;
    } else {
      std::fprintf(stderr, "usage: sim_speed [--case fresh|strong|crowd]... [--peer OTHER]... [--rounds N] [--data DIR] [--one]\n");
      return 2;
    }
  }
  std::string error;
  const fs::path crowdData = crowd::Data(error);
  if (crowdData.empty()) {
    std::fprintf(stderr, "sim_speed: the crowd: %s\n", error.c_str());
    return 1;
  }
  std::vector<Case> cases;
  for (Case& c : Cases(base, crowdData))
    if (only.empty() || std::find(only.begin(), only.end(), c.name) != only.end()) cases.push_back(c);
  if (cases.empty()) {
    std::fprintf(stderr, "sim_speed: no such case\n");
    crowd::Remove(crowdData);
    return 2;
  }
  auto play = [](const Case& c) {
    std::vector<Result> runs;
    for (const Setup& s : c.runs) runs.push_back(PlayLevel(s));
    return runs;
  };
  if (one) {
    for (const Case& c : cases) std::printf("%s\n", Line(play(c)).c_str());
    crowd::Remove(crowdData);
    return 0;
  }
  // Each round plays every case here, then in each peer, so all see the same moments of load.
  std::vector<std::vector<Result>> mine(cases.size());
  std::vector<std::vector<std::vector<Result>>> theirs(peers.size(), std::vector<std::vector<Result>>(cases.size()));
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < cases.size(); ++k)
      for (const Result& x : play(cases[k])) mine[k].push_back(x);
    for (size_t p = 0; p < peers.size(); ++p) {
      std::string cmd = Quote(peers[p]) + " --one --data " + Quote(base.string());
      for (const Case& c : cases) cmd += " --case " + c.name;
      std::string text;
      if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (fgets(buf, sizeof buf, f)) text += buf;
        if (pclose(f) != 0) text.clear();
      }
      if (text.empty()) std::fprintf(stderr, "sim_speed: the peer %s gave no measurement\n", peers[p].c_str());
      std::istringstream lines(text);
      std::string line;
      for (size_t k = 0; k < cases.size() && std::getline(lines, line); ++k)
        for (const Result& x : Parse(line)) theirs[p][k].push_back(x);
    }
  }
  crowd::Remove(crowdData);
  for (size_t k = 0; k < cases.size(); ++k) Report(cases[k].title, mine[k]);
  if (peers.empty()) return 0;
  std::printf("| case | this build: x real time | bullets |");
  for (const std::string& p : peers) std::printf(" %s | bullets | ratio |", p.c_str());
  std::printf("\n|---|--:|--:|");
  for (size_t p = 0; p < peers.size(); ++p) std::printf("--:|--:|--:|");
  std::printf("\n");
  auto meanBullets = [](const std::vector<Result>& v) {
    double b = 0;
    for (const Result& r : v) b += r.bullets / static_cast<double>(v.size());
    return b;
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    std::printf("| %s | %.0f | %.0f |", cases[k].title.c_str(), Speed(mine[k]), meanBullets(mine[k]));
    for (size_t p = 0; p < peers.size(); ++p) {
      double s = Speed(theirs[p][k]);
      std::printf(" %.0f | %.0f | %.2f |", s, theirs[p][k].empty() ? 0 : meanBullets(theirs[p][k]), s > 0 ? Speed(mine[k]) / s : 0);
    }
    std::printf("\n");
  }
  return 0;
}
