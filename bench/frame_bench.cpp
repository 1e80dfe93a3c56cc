// Cost of a late-game frame with thousands of bullets: the engine's frame (contacts, every frame
// step, tweens, particles) and the draw-list build, timed apart, no drawing.
//
// The state is made by the real game: a late level (level 40 in the save record, permanent
// upgrades bought), the debug keys' in-level upgrades pressed at the start of play, and a copy of
// the level data made crowded (slow, sturdy cubes that stay in the view; slower bullets, so that
// more of them are alive at once). The ship stands still in the middle. Once the live bullets
// first reach each count of the table, the next frames are timed one by one.
//
// "x real time" is how many frames of 1/60 s fit in 1/60 s of wall time, taken from the mean
// frame: a simulation pays for its slow frames too (frames in which many bullets die or are
// made), which the median leaves out. "engine" is the engine frame alone; "simulation" adds what
// `cubefall simulate` does after each frame, the steady bot's look at the field (no drawing in
// either), timed after each timed frame.
//
//   frame_bench                     this build only
//   frame_bench --peer OTHER        OTHER (the same program built from another version of the
//                                   game) measured in turns with this one, in the same run;
//                                   --peer may be given more than once (a table for each)
//   frame_bench --one               one measurement as one line of numbers (what --peer reads)
//   --data DIR                      the level data to crowd (default: this build's data folder;
//                                   the peer is given the same)
//   --crowd                         the crowd of crowd_scene.h instead (walls, bounces, the
//                                   steady bot at the controls, on its frozen data in
//                                   bench/crowd whatever --data says); the peer is given it too
//
// Build the peer from another tree with scripts/frame-bench-peer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/sim/bot.h"
#include "app/sim/data_overrides.h"
#include "crowd_scene.h"
#include "core/game_state_controller.h"
#include "enemies/enemy_controller.h"
#include "platform/headless/headless.h"
#include "platform/store.h"
#include "scenes/game_scene.h"
#include "scenes/runtime.h"
#include "ui/menu_ui_controller.h"
#include "weapons/bullet_controller.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTargetCount = 5;
const int kPlainTargets[kTargetCount] = {500, 1000, 2000, 3500, 5000};
const int kCrowdTargets[kTargetCount] = {1000, 2000, 3000, 4000, 5000};
constexpr int kTimedFrames = 30;

// A copy of the level data, crowded; "" and `error` set when it cannot be made. The values are
// written by the simulation's override code (checked by the game's loader), not by JSON code of
// this program's own.
fs::path CrowdedData(const fs::path& from, std::string& error) {
  fs::path dir = fs::temp_directory_path() / ("cubefall-frame-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::vector<app::sim::DataOverride> overrides;
  for (const char* set : {"enemies.speed=0.25", "level.wavePeriod=6.0", "level.waveTotal=400",
                          "level.bonusPoints=[[0.98, 0.99], [0.98, 0.99], [0.98, 0.99]]", "player.bulletSpeed=4"}) {
    auto o = app::sim::ParseOverride(set, error);
    if (!o) return {};
    overrides.push_back(*o);
  }
  error = app::sim::WriteOverriddenData(from, overrides, dir);
  if (!error.empty()) return {};
  // Every wave three full rows of red (the sturdiest) cubes.
  const char* wall = R"({"patterns": [{"name": "wall", "rows": ["RRRRRRRRR", "RRRRRRRRR", "RRRRRRRRR"]}]})";
  for (const char* f : {"patterns/easy.json", "patterns/normal.json"}) std::ofstream(dir / f) << wall << "\n";
  return dir;
}

struct Sample {
  int bullets = 0, cubes = 0;
  double frameUs = 0, drawUs = 0;  // medians
  double frameMeanUs = 0, botMeanUs = 0;
  size_t commands = 0;
};

double RealTime(double us) { return us > 0 ? 1e6 / 60 / us : 0; }
double RealTime(const Sample& s) { return RealTime(s.frameMeanUs); }
double SimRealTime(const Sample& s) { return RealTime(s.frameMeanUs + s.botMeanUs); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// One playthrough up to the largest count; a sample at each count.
std::vector<Sample> Measure(const fs::path& data, bool crowdScene) {
  const int* targets = crowdScene ? kCrowdTargets : kPlainTargets;
  game::RuntimeOptions o;
  o.dataDir = data;
  o.seed = 3;
  o.debug = true;
  o.width = 486;
  o.height = 1000;
  eng::MemoryStore store;
  store.SetString("Save", crowdScene ? crowd::kSave : R"({"DamageGrade":0,"SpawnRateGrade":8,"BestScore":0,"Coins":0,"Level":60})");
  crowd::Silent(o);
  game::GameRuntime rt(o, &store);
  eng::Engine& e = rt.engine();
  eng::Headless h(e, o.width, o.height);
  rt.Boot();
  h.RunUntil([&] { return e.activeSceneName() == game::kGameSceneName; }, 10);
  h.Run(1);
  if (auto* m = e.FindObjectOfType<game::MenuUIController>()) h.Click(*m->_startGameButton);
  // Turrets, more side and front bullets, faster fire, bouncing walls; no extra damage, so the
  // cubes last longer.
  const char* keys = crowdScene ? crowd::kKeys : "6666661111222233333355";
  for (const char* k = keys; *k; ++k) h.Step(1.f / 60.f), h.PressKey(std::string(1, *k));
  // The bot's input goes to a front end that is never stepped: it looks and plans as in a
  // simulation, while the ship stands still as in the rest of the measurement. In the crowd it
  // steers, to keep to the walls' lanes.
  eng::Headless looker(e, o.width, o.height);
  app::sim::Bot bot(crowdScene ? h : looker, true, 60);

  std::vector<Sample> out;
  auto live = [] {
    auto* bc = game::BulletController::Instance();
    return bc ? static_cast<int>(bc->bullets().size()) : 0;
  };
  for (int frame = 0; frame < 60 * 120 && static_cast<int>(out.size()) < kTargetCount; ++frame) {
    if (crowdScene && game::GameStateController::IsShowUpgradePanel()) {
      // The bot takes the card after a boss, as it does in a simulation.
      h.Step(1.f / 60.f);
      bot.AfterFrame();
      continue;
    }
    if (!game::GameStateController::IsGame()) {
      std::fprintf(stderr, "play stopped after %.1f s with %d bullets (%s)\n", frame / 60.0, live(), game::GameStateController::IsShowUpgradePanel() ? "upgrade choice" : "level over");
      break;
    }
    if (live() < targets[out.size()]) {
      h.Step(1.f / 60.f);
      if (crowdScene) bot.AfterFrame();
      continue;
    }
    std::vector<double> frameUs, drawUs;
    double botUs = 0;
    Sample s;
    for (int i = 0; i < kTimedFrames; ++i) {
      s.bullets += live();
      auto* ec = game::EnemyController::Instance();
      s.cubes += ec ? static_cast<int>(ec->cubes().size()) : 0;
      auto t0 = std::chrono::steady_clock::now();
      h.Step(1.f / 60.f);
      auto t1 = std::chrono::steady_clock::now();
      e.BuildDrawListNow();
      auto t2 = std::chrono::steady_clock::now();
      bot.AfterFrame();
      auto t3 = std::chrono::steady_clock::now();
      frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      drawUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
      botUs += std::chrono::duration<double, std::micro>(t3 - t2).count();
      s.commands += e.drawList().cmds.size();
    }
    s.bullets /= kTimedFrames;
    s.cubes /= kTimedFrames;
    s.commands /= kTimedFrames;
    s.frameUs = Median(frameUs);
    for (double us : frameUs) s.frameMeanUs += us / kTimedFrames;
    s.botMeanUs = botUs / kTimedFrames;
    s.drawUs = Median(drawUs);
    out.push_back(s);
  }
  return out;
}

std::string Line(const std::vector<Sample>& v) {
  std::ostringstream os;
  for (const Sample& s : v)
    os << s.bullets << ' ' << s.cubes << ' ' << s.frameUs << ' ' << s.drawUs << ' ' << s.commands << ' ' << s.frameMeanUs << ' ' << s.botMeanUs << ' ';
  return os.str();
}

std::vector<Sample> Parse(const std::string& line) {
  std::istringstream is(line);
  std::vector<Sample> v;
  Sample s;
  while (is >> s.bullets >> s.cubes >> s.frameUs >> s.drawUs >> s.commands >> s.frameMeanUs >> s.botMeanUs) v.push_back(s);
  return v;
}

std::vector<Sample> RunPeer(const std::string& peer, const fs::path& data, bool crowdScene) {
  std::string cmd = "'" + peer + "' --one --data '" + data.string() + "'" + (crowdScene ? " --crowd" : "");
  std::string text;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) text += buf;
    if (pclose(p) != 0) text.clear();
  }
  if (text.empty()) std::fprintf(stderr, "the peer %s gave no measurement\n", peer.c_str());
  return Parse(text);
}

// Per row: the best of the rounds (the least disturbed by other work on the machine).
std::vector<Sample> Best(const std::vector<std::vector<Sample>>& rounds) {
  std::vector<Sample> best;
  for (const auto& r : rounds)
    for (size_t i = 0; i < r.size(); ++i) {
      if (i >= best.size()) {
        best.push_back(r[i]);
        continue;
      }
      best[i].frameUs = std::min(best[i].frameUs, r[i].frameUs);
      best[i].drawUs = std::min(best[i].drawUs, r[i].drawUs);
      best[i].frameMeanUs = std::min(best[i].frameMeanUs, r[i].frameMeanUs);
      best[i].botMeanUs = std::min(best[i].botMeanUs, r[i].botMeanUs);
    }
  return best;
}

}  // namespace

namespace {

void PrintAlone(const std::vector<Sample>& a) {
  std::printf("| bullets | cubes | commands | engine frame | draw list | whole frame | per bullet | engine mean | bot mean | x real time: engine | simulation |\n");
  std::printf("|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n");
  for (const Sample& s : a)
    std::printf("| %d | %d | %zu | %.0f | %.0f | %.0f | %.3f | %.0f | %.0f | %.0f | %.0f |\n", s.bullets, s.cubes,
                s.commands, s.frameUs, s.drawUs, s.frameUs + s.drawUs, (s.frameUs + s.drawUs) / std::max(1, s.bullets),
                s.frameMeanUs, s.botMeanUs, RealTime(s), SimRealTime(s));
}

void PrintAgainst(const std::string& peer, const std::vector<Sample>& a, const std::vector<Sample>& b) {
  std::printf("Against %s (its figures in brackets)\n\n", peer.c_str());
  std::printf("| bullets | cubes | commands (peer) | engine frame (peer) | draw list (peer) | whole frame (peer) | ratio | engine mean (peer) | bot mean (peer) | x real time: engine (peer) | simulation (peer) |\n");
  std::printf("|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n");
  for (size_t i = 0; i < a.size(); ++i) {
    const Sample& s = a[i];
    if (i < b.size()) {
      const Sample& p = b[i];
      std::printf("| %d | %d | %zu (%zu) | %.0f (%.0f) | %.0f (%.0f) | %.0f (%.0f) | %.2f | %.0f (%.0f) | %.0f (%.0f) | %.0f (%.0f) | %.0f (%.0f) |\n",
                  s.bullets, s.cubes, s.commands, p.commands, s.frameUs, p.frameUs, s.drawUs, p.drawUs,
                  s.frameUs + s.drawUs, p.frameUs + p.drawUs, (s.frameUs + s.drawUs) / (p.frameUs + p.drawUs),
                  s.frameMeanUs, p.frameMeanUs, s.botMeanUs, p.botMeanUs, RealTime(s), RealTime(p), SimRealTime(s),
                  SimRealTime(p));
    } else {
      std::printf("| %d | %d | %zu | %.0f | %.0f | %.0f | | %.0f | %.0f | %.0f | %.0f |\n", s.bullets, s.cubes, s.commands,
                  s.frameUs, s.drawUs, s.frameUs + s.drawUs, s.frameMeanUs, s.botMeanUs, RealTime(s), SimRealTime(s));
    }
  }
  // The marginal cost of a bullet: the slope between the smallest and the largest count.
  if (a.size() >= 2) {
    auto slope = [](const std::vector<Sample>& v) {
      const Sample &lo = v.front(), &hi = v.back();
      return (hi.frameUs + hi.drawUs - lo.frameUs - lo.drawUs) / std::max(1, hi.bullets - lo.bullets);
    };
    std::printf("\nper bullet: %.3f us", slope(a));
    if (b.size() >= 2) std::printf(" (peer %.3f us)", slope(b));
    std::printf("\n\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> peers;
  bool one = false, crowdScene = false;
  int rounds = 3;
  fs::path base = CUBEFALL_DATA_DIR;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--one") {
      one = true;
    } else if (a == "--peer" && i + 1 < argc) {
      peers.push_back(argv[++i]);
    } else if (a == "--data" && i + 1 < argc) {
      base = fs::absolute(argv[++i]);
    } else if (a == "--crowd") {
      crowdScene = true;
    } else if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: frame_bench [--peer OTHER]... [--rounds N] [--data DIR] [--crowd] [--one]\n");
      return 2;
    }
  }
  std::string error;
  const fs::path data = crowdScene ? crowd::Data(error) : CrowdedData(base, error);
  if (data.empty()) {
    std::fprintf(stderr, "frame_bench: the crowd: %s\n", error.c_str());
    return 1;
  }
  auto removeData = [&] { crowdScene ? crowd::Remove(data) : void(fs::remove_all(data)); };
  if (one) {
    std::printf("%s\n", Line(Measure(data, crowdScene)).c_str());
    removeData();
    return 0;
  }
  // Every round measures this build and then each peer, so all see the same moments of load.
  std::vector<std::vector<Sample>> mine;
  std::vector<std::vector<std::vector<Sample>>> theirs(peers.size());
  for (int r = 0; r < rounds; ++r) {
    mine.push_back(Measure(data, crowdScene));
    for (size_t p = 0; p < peers.size(); ++p) theirs[p].push_back(RunPeer(peers[p], base, crowdScene));
  }
  removeData();
  const std::vector<Sample> a = Best(mine);
  std::printf("Whole frame%s, best of %d rounds (medians of %d frames each), microseconds\n\n",
              crowdScene ? " in the crowd" : "", rounds, kTimedFrames);
  if (peers.empty()) PrintAlone(a);
  for (size_t p = 0; p < peers.size(); ++p) PrintAgainst(peers[p], a, Best(theirs[p]));
  return 0;
}
