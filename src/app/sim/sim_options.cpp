#include "app/sim/sim_options.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "app/decimal.h"
#include "app/sim/sweep.h"

namespace app::sim {

std::string SimUsage() {
  return "usage: cubefall simulate [options]\n"
         "Plays the game without a screen, a bot at the controls, from program start through\n"
         "the menu, and prints one line per level.\n"
         "\n"
         "  --levels N        levels to play (default 1); a loss counts as one, the level\n"
         "                    played again\n"
         "  --campaign N      levels 1..N from a fresh save instead: a lost level is played again\n"
         "                    until it is won, at most --attempts times; with --seeds the aggregate\n"
         "                    gives per level the win rate per attempt, the attempts to clear it, time\n"
         "                    of play, score, coins, the upgrade pauses, the play time to reach it,\n"
         "                    and when each permanent upgrade became affordable\n"
         "  --attempts K      with --campaign: tries at one level before the campaign stops (default 10)\n"
         "  --play-minutes M  with --campaign: also stop once M minutes of play are done\n"
         "  --goals           with --seeds: runs the campaigns the balance goals need (idle to 3,\n"
         "                    novices and steady to 10, buying and never-buying novices for 30\n"
         "                    minutes of play) and prints each goal, its target, the figure measured\n"
         "                    and whether it is met\n"
         "  --seed S          seed of the random source (default 1)\n"
         "  --seeds LIST      one run per seed, each from a fresh save, and their aggregate:\n"
         "                    win rate per attempt and per level with its 95% interval, time\n"
         "                    of play, score, coins, stage reached (LIST: A-B or 1-5,9,...)\n"
         "  --jobs N          worker processes for --seeds (default: one per core); the\n"
         "                    output is the same whatever N is\n"
         "  --report FILE.html  with --seeds or --merge: draw the aggregate as a page\n"
         "  --merge FILE...   aggregate the --json documents of earlier runs (the rest of\n"
         "                    the words are files)\n"
         "  --set PATH=VALUE  change one value of the level data for the run (repeatable), such\n"
         "                    as enemies.speed=2.2 or level.bonusPoints[0]=[0.2,0.6]; player.X\n"
         "                    and ui.X name player.json and ui.json; checked like the files\n"
         "  --compare FILE    with --seeds: run FILE's PATH=VALUE lines (one a line) against\n"
         "                    the plain data on the same seeds; prints the difference in win\n"
         "                    rate per level with its 95% interval\n"
         "  --life-start BASE[:STEP]\n"
         "                    an experiment only the simulation makes: the start value the\n"
         "                    life formula adds to the wave count becomes BASE + STEP x\n"
         "                    (level - 1) instead of the game's fixed 1\n"
         "  --fps F           frames per second of simulated time, 3 to 1000 (default 60)\n"
         "  --bot NAME        steady (plays to win, the default), novice (plays like a\n"
         "                    first-time player) or idle (presses the buttons, never steers,\n"
         "                    never buys); with --campaign a comma list runs each on the seeds\n"
         "  --bot-param NAME=VALUE\n"
         "                    one parameter of the novice bot (repeatable): reaction (seconds,\n"
         "                    0.25), finger_speed (world units per second, 8), aim_error\n"
         "                    (world units, 0.25), look (share of the view's height, 0.6),\n"
         "                    dodge (seconds, 0.5), cards (the six card kinds by preference,\n"
         "                    Damage,SpawnRate,FrontBullet,SideBullet,Turel,Bounce, or random),\n"
         "                    buy (yes or no: whether it buys permanent upgrades, yes)\n"
         "  --range NAME=LO:HI\n"
         "                    a population of novices: each seed draws its own reaction (0.2:0.5),\n"
         "                    aim_error (0.1:0.5) and look (0.45:1) from the range, and its card\n"
         "                    policy from cards=P/P/... (each policy a kind that goes first, the six\n"
         "                    kinds in order, or random; default every kind first in turn, and\n"
         "                    random). Campaigns and --goals always draw; --bot-param pins one\n"
         "  --save-dir DIR    save folder (default: a new temporary folder, removed afterwards)\n"
         "  --data DIR        level data folder (default: the game's own)\n"
         "  --no-metrics      run without the app-metrics client\n"
         "  --trace FILE      write every game event as JSON lines\n"
         "  --plot FILE.svg   draw the pacing of each level as an SVG chart\n"
         "  --audio FILE.wav  write the mixed sound of the whole run (16-bit mono WAV)\n"
         "  --json            print the summary as one JSON document\n"
         "  --max-minutes M   simulated minutes per level, pauses included, before giving up\n"
         "                    with exit code 1 (default 20)\n"
         "  --help            this text\n"
         "\n"
         "Exit codes: 0 done; 1 gave up (a level did not end in time, or an output could not be\n"
         "written); 2 bad command line or level data; 3 played to the end, but some save of the\n"
         "record did not reach the save folder (the reason is on standard error).\n";
}

bool DrawsNovices(const SimOptions& o) { return o.bot == "novice" && (o.campaign > 0 || o.goals || o.ranges); }

ParsedOptions ParseSimOptions(const std::vector<std::string>& args) {
  ParsedOptions out;
  SimOptions& o = out.options;
  using Setter = std::function<std::string(const std::string&)>;  // returns an error or ""
  const std::map<std::string, Setter> valued = {
      {"--levels",
       [&](const std::string& v) -> std::string {
         auto n = ParseDecimal<int>(v);
         if (!n || *n < 1 || *n > 100000) return "--levels needs a whole number from 1 to 100000, not '" + v + "'";
         o.levels = *n;
         return "";
       }},
      {"--campaign",
       [&](const std::string& v) -> std::string {
         auto n = ParseDecimal<int>(v);
         if (!n || *n < 1 || *n > 100000) return "--campaign needs a whole number from 1 to 100000, not '" + v + "'";
         o.campaign = *n;
         return "";
       }},
      {"--attempts",
       [&](const std::string& v) -> std::string {
         auto n = ParseDecimal<int>(v);
         if (!n || *n < 1 || *n > 1000) return "--attempts needs a whole number from 1 to 1000, not '" + v + "'";
         o.attempts = *n;
         return "";
       }},
      {"--play-minutes",
       [&](const std::string& v) -> std::string {
         auto n = ParseDecimal<double>(v);
         if (!n || !std::isfinite(*n) || *n <= 0 || *n > 100000)
           return "--play-minutes needs a number above 0 (at most 100000), not '" + v + "'";
         o.playMinutes = *n;
         return "";
       }},
      {"--range",
       [&](const std::string& v) -> std::string {
         auto eq = v.find('=');
         if (eq == std::string::npos || eq == 0) return "--range needs NAME=LO:HI, not '" + v + "'";
         o.ranges = true;
         return o.population.Set(v.substr(0, eq), v.substr(eq + 1));
       }},
      {"--seed",
       [&](const std::string& v) -> std::string {
         auto n = ParseDecimal<uint64_t>(v);
         if (!n) return "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
         o.seed = *n;
         return "";
       }},
      {"--seeds",
       [&](const std::string& v) -> std::string {
         std::string err;
         auto list = ParseSeedList(v, err);
         if (!list) return err;
         o.seeds = *list;
         return "";
       }},
      {"--jobs",
       [&](const std::string& v) -> std::string {
         auto n = ParseDecimal<int>(v);
         if (!n || *n < 1 || *n > 4096) return "--jobs needs a whole number from 1 to 4096, not '" + v + "'";
         o.jobs = *n;
         return "";
       }},
      {"--report",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--report needs a file name";
         o.reportPath = v;
         return "";
       }},
      {"--set",
       [&](const std::string& v) -> std::string {
         std::string err;
         auto set = ParseOverride(v, err);
         if (!set) return err;
         o.sets.push_back(*set);
         return "";
       }},
      {"--compare",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--compare needs a file";
         o.comparePath = v;
         return "";
       }},
      {"--life-start",
       [&](const std::string& v) -> std::string {
         auto colon = v.find(':');
         auto base = ParseDecimal<int>(v.substr(0, colon));
         auto step = colon == std::string::npos ? std::optional<int>(0) : ParseDecimal<int>(v.substr(colon + 1));
         if (!base || !step || *base > 1000 || *step > 1000)
           return "--life-start needs BASE or BASE:STEP, whole numbers from 0 to 1000, not '" + v + "'";
         o.lifeStart = true;
         o.lifeStartBase = *base;
         o.lifeStartStep = *step;
         return "";
       }},
      {"--fps",
       [&](const std::string& v) -> std::string {
         auto n = ParseDecimal<double>(v);
         // Below 3 the engine caps the frame time, so the run would not be the one asked for.
         if (!n || !std::isfinite(*n) || *n < 3 || *n > 1000)
           return "--fps needs a number from 3 to 1000, not '" + v + "'";
         o.fps = *n;
         return "";
       }},
      {"--bot",
       [&](const std::string& v) -> std::string {
         std::vector<std::string> list;
         for (size_t start = 0; start <= v.size();) {
           size_t comma = v.find(',', start);
           std::string b = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
           if (b != "steady" && b != "novice" && b != "idle") return "--bot is steady, novice or idle, not '" + b + "'";
           if (std::find(list.begin(), list.end(), b) != list.end()) return "--bot names '" + b + "' twice";
           list.push_back(b);
           if (comma == std::string::npos) break;
           start = comma + 1;
         }
         o.bot = list.front();
         o.bots = list;
         return "";
       }},
      {"--bot-param",
       [&](const std::string& v) -> std::string {
         auto eq = v.find('=');
         if (eq == std::string::npos || eq == 0) return "--bot-param needs NAME=VALUE, not '" + v + "'";
         o.botParams = true;
         o.pinned.insert(v.substr(0, eq));
         o.botParamTexts.push_back(v);
         return o.novice.Set(v.substr(0, eq), v.substr(eq + 1));
       }},
      {"--save-dir",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--save-dir needs a folder";
         o.saveDir = v;
         return "";
       }},
      {"--data",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--data needs a folder";
         o.dataDir = v;
         return "";
       }},
      {"--trace",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--trace needs a file name";
         o.tracePath = v;
         return "";
       }},
      {"--plot",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--plot needs a file name";
         o.plotPath = v;
         return "";
       }},
      {"--audio",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--audio needs a file name";
         o.audioPath = v;
         return "";
       }},
      {"--max-minutes",
       [&](const std::string& v) -> std::string {
         auto n = ParseDecimal<double>(v);
         if (!n || !std::isfinite(*n) || *n <= 0 || *n > 100000)
           return "--max-minutes needs a number above 0 (at most 100000), not '" + v + "'";
         o.maxMinutes = *n;
         return "";
       }},
  };
  const std::map<std::string, bool*> flags = {{"--no-metrics", nullptr}, {"--json", &o.json}, {"--goals", &o.goals},
                                               {"--help", &o.help}};

  std::vector<std::string> given;  // option names seen, for the checks of what goes together
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    if (name == "--merge") {
      if (i + 1 >= args.size()) {
        out.error = "--merge needs one or more files";
        return out;
      }
      for (++i; i < args.size(); ++i) o.merge.emplace_back(args[i]);
      given.push_back(name);
      break;
    }
    bool inlineValue = false;
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    given.push_back(name);
    if (auto f = flags.find(name); f != flags.end()) {
      if (inlineValue) {
        out.error = name + " takes no value";
        return out;
      }
      if (name == "--no-metrics")
        o.metrics = false;
      else
        *f->second = true;
      continue;
    }
    auto v = valued.find(name);
    if (v == valued.end()) {
      out.error = "unknown option '" + args[i] + "' (see cubefall simulate --help)";
      return out;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        out.error = name + " needs a value";
        return out;
      }
      value = args[++i];
    }
    if (std::string err = v->second(value); !err.empty()) {
      out.error = err;
      return out;
    }
  }
  if (o.bots.empty()) o.bots = {o.bot};
  auto has = [&](const char* n) { return std::find(given.begin(), given.end(), n) != given.end(); };
  const bool novices = std::find(o.bots.begin(), o.bots.end(), "novice") != o.bots.end() || o.goals;
  if (o.botParams && !novices) out.error = "--bot-param sets the novice bot's parameters; add --bot novice";
  if (o.ranges && !novices) out.error = "--range draws novices; add --bot novice";
  if (o.bots.size() > 1 && (!o.campaign || o.seeds.empty())) out.error = "several bots go with --campaign and --seeds";
  if (o.campaign && has("--levels")) out.error = "--campaign and --levels do not go together: a campaign plays until each level is won";
  for (const char* c : {"--attempts", "--play-minutes"})
    if (!o.campaign && !o.goals && has(c)) out.error = std::string(c) + " goes with --campaign";
  if (o.campaign || o.goals)
    for (const char* c : {"--plot", "--audio", "--compare"})
      if (has(c)) out.error = std::string(c) + " does not go with " + (o.goals ? "--goals" : "--campaign");
  if (o.goals && (o.campaign || has("--levels") || has("--bot") || has("--play-minutes") || has("--life-start")))
    out.error = "--goals runs campaigns of its own on the game as it is: leave out --campaign, --levels, --bot, "
                "--play-minutes and --life-start";
  if (o.goals && o.seeds.empty()) out.error = "--goals needs --seeds";
  const bool many = !o.seeds.empty(), merging = !o.merge.empty();
  if (many && merging) out.error = "--seeds and --merge do not go together: merge the runs' documents instead";
  // One run's outputs name one run; the aggregate has its own.
  for (const char* single : {"--seed", "--trace", "--plot", "--save-dir", "--audio"})
    if ((many || merging) && has(single))
      out.error = std::string(single) + " is for one run; with " + (many ? "--seeds" : "--merge") + " leave it out";
  if (!many && has("--jobs")) out.error = "--jobs goes with --seeds";
  if (!many && has("--compare")) out.error = "--compare runs many seeds: add --seeds";
  if (merging && (has("--set") || has("--life-start") || has("--compare")))
    out.error = "--merge takes the settings of its documents; --set, --life-start and --compare go with the runs";
  if (!many && !merging && has("--report")) out.error = "--report draws an aggregate: add --seeds or --merge";
  return out;
}

}  // namespace app::sim
