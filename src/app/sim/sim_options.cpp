/*
 * Defines the command line of the simulation as a table of option rows and turns the arguments
 * into a SimOptions. Five functions each build one section of rows, and SimTable joins them; the
 * same table serves both the parser and the help text, so an option is added in one place. The
 * rows write into the SimOptions they were built from, which must therefore outlive them.
 * ParseSimOptions runs the table first and then checks the rules between options, which no single
 * row can see. Errors travel as text, and an empty string means success.
 */
#include "app/sim/sim_options.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "app/decimal.h"
#include "app/sim/sweep.h"

namespace app::sim {

namespace {

// The largest 64-bit value, so --seed takes the whole range of the type.
constexpr uint64_t kAnySeed = std::numeric_limits<uint64_t>::max();

// NAME=VALUE, both sides given to `set`.
std::string NameValue(const std::string& option, const std::string& form, const std::string& v,
                      const std::function<std::string(const std::string&, const std::string&)>& set) {
  // Splits at the first equals sign, so the value may hold more of them. "=5" is refused for its
  // empty name, while "look=" passes an empty value on for the setter to judge.
  auto eq = v.find('=');
  if (eq == std::string::npos || eq == 0) return option + " needs " + form + ", not " + cli::Quote(v);
  return set(v.substr(0, eq), v.substr(eq + 1));
}

std::string SetBots(SimOptions& o, const std::string& v) {
  std::vector<std::string> list;
  // The loop runs while start is at most the size, so that an empty last piece is looked at as
  // well: "steady," has 7 characters, the second round starts at 7, finds an empty name and
  // refuses it. An empty argument fails in the same way, so the list has at least one name when
  // the loop is left normally.
  for (size_t start = 0; start <= v.size();) {
    size_t comma = v.find(',', start);
    std::string b = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (b != "steady" && b != "novice" && b != "idle") return "--bot is steady, novice or idle, not " + cli::Quote(b);
    if (std::find(list.begin(), list.end(), b) != list.end()) return "--bot names " + cli::Quote(b) + " twice";
    list.push_back(b);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The options change only once the whole list has passed, and a repeated --bot replaces the
  // earlier list. The first name also becomes the single bot, for code that reads just one.
  o.bot = list.front();
  o.bots = list;
  return "";
}

std::string SetLifeStart(SimOptions& o, const std::string& v) {
  auto colon = v.find(':');
  auto base = ParseDecimal<int>(v.substr(0, colon));
  // Without a colon the step is 0, so each level gets the same start value. "2:3" gives base 2 and
  // step 3, which the formula in the help turns into 2 + 3 x 3 = 11 for level 4.
  auto step = colon == std::string::npos ? std::optional<int>(0) : ParseDecimal<int>(v.substr(colon + 1));
  if (!base || !step || *base > 1000 || *step > 1000)
    return "--life-start needs BASE or BASE:STEP, whole numbers from 0 to 1000, not " + cli::Quote(v);
  // The flag is stored apart from the numbers, since 0 is a valid base and step and could not mark
  // the option as absent.
  o.lifeStart = true;
  o.lifeStartBase = *base;
  o.lifeStartStep = *step;
  return "";
}

}  // namespace

const cli::Command& SimCommand() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const cli::Command c{
      "cubefall simulate", "cubefall simulate [options]",
      "Plays the game without a screen, a bot at the controls, from program start through the menu, and "
      "prints one line per level.",
      "Exit codes: 0 done; 1 gave up (a level did not end in time, or an output could not be written); 2 bad "
      "command line or level data; 3 played to the end, but some save of the record did not reach the save "
      "folder (the reason is on standard error)."};
  return c;
}

namespace {

// The least time a run may be limited to, so the help and the errors can name the smallest value
// taken (a bare "above 0" has none); below a few frames every limit plays the same.
constexpr double kFewestMinutes = 0.001;

// The limits given here are checked per option; which options may be combined is decided in
// ParseSimOptions. The smallest time limit, 0.001 minutes, is 0.06 seconds, or between three and
// four frames at the default 60 per second.
std::vector<cli::Option> PlayRows(SimOptions& o) {
  using cli::Range;
  return cli::Section("what is played", {
      cli::Whole("--levels", "N", o.levels, 1, 100000,
                 "levels to play, {range} (default 1); a loss counts as one, the level played again"),
      cli::Whole("--campaign", "N", o.campaign, 1, 100000,
                 "levels 1..N from a fresh save instead: a lost level is played again until it is won, at most "
                 "--attempts times; with --seeds the aggregate gives per level the win rate per attempt, the "
                 "attempts to clear it, time of play, score, coins, the upgrade pauses, the play time to reach "
                 "it, and when each permanent upgrade became affordable"),
      cli::Whole("--attempts", "K", o.attempts, 1, 1000,
                 "with --campaign: tries at one level before the campaign stops, {range} (default 10)"),
      cli::Number("--play-minutes", "M", o.playMinutes, Range{kFewestMinutes, 100000},
                  "with --campaign: also stop once M minutes of play are done ({range})"),
      cli::Flag("--goals", o.goals,
                "with --seeds: runs the campaigns the balance goals need (idle to 3, novices and steady to 10, "
                "buying and never-buying novices for 30 minutes of play) and prints each goal, its target, the "
                "figure measured and whether it is met"),
      cli::Whole("--seed", "S", o.seed, 0, kAnySeed, "seed of the random source (default 1)"),
      // Below 3 the engine caps the frame time, so the run would not be the one asked for.
      cli::Number("--fps", "F", o.fps, Range{3, 1000},
                  "frames per second of simulated time, {range} (default 60)"),
      cli::Number("--max-minutes", "M", o.maxMinutes, Range{kFewestMinutes, 100000},
                  "simulated minutes per level, pauses included, before giving up with exit code 1 ({range}; "
                  "default 20)"),
  });
}

std::vector<cli::Option> SweepRows(SimOptions& o) {
  return cli::Section("many seeds", {
      cli::Custom(
          "--seeds", "LIST",
          [&o](const std::string& v) {
            // The parser reports through err, which stays empty on success. A list that cannot be
            // read leaves the seeds as they were, and a second --seeds replaces the first list
            // instead of adding to it.
            std::string err;
            auto list = ParseSeedList(v, err);
            if (list) o.seeds = *list;
            return err;
          },
          "one run per seed, each from a fresh save, and their aggregate: win rate per attempt and per level "
          "with its 95% interval, time of play, score, coins, stage reached (LIST: A-B or 1-5,9,...)"),
      cli::Whole("--jobs", "N", o.jobs, 1, 4096,
                 "worker processes for --seeds, {range} (default: one per core); the output is the same "
                 "whatever N is"),
      cli::Path("--report", "FILE.html", o.reportPath, "with --seeds or --merge: draw the aggregate as a page"),
      cli::Rest(
          "--merge", "FILE...", "files",
          [&o](const std::string& v) {
            // Called once per word, so the files are kept in the order they were typed. Whether
            // they can be read is not checked at this point.
            o.merge.emplace_back(v);
            return std::string();
          },
          "aggregate the --json documents of earlier runs (the rest of the words are files; after a -- even "
          "one named --help)"),
      cli::Path("--compare", "FILE", o.comparePath,
                "with --seeds: run FILE's PATH=VALUE lines (one a line) against the plain data on the same seeds; "
                "prints the difference in win rate per level with its 95% interval"),
  });
}

std::vector<cli::Option> VariantsRows(SimOptions& o) {
  return cli::Section("the level data", {
      cli::Path("--data", "DIR", o.dataDir, "level data folder (default: the game's own)"),
      cli::Custom(
          "--set", "PATH=VALUE",
          [&o](const std::string& v) {
            // Each use adds one change, in the order given. Text that does not parse adds nothing
            // and its error goes back to the command line parser.
            std::string err;
            if (auto set = ParseOverride(v, err)) o.sets.push_back(*set);
            return err;
          },
          "change one value of the level data for the run (repeatable), such as enemies.speed=2.2 or "
          "level.bonusPoints[0]=[0.2,0.6]; player.X and ui.X name player.json and ui.json; checked like the "
          "files"),
      cli::Custom(
          "--life-start", "BASE[:STEP]", [&o](const std::string& v) { return SetLifeStart(o, v); },
          "an experiment only the simulation makes: the start value the life formula adds to the wave count "
          "becomes BASE + STEP x (level - 1) instead of the game's fixed 1 (each 0 to 1000)"),
  });
}

std::vector<cli::Option> BotsRows(SimOptions& o) {
  return cli::Section("the bot", {
      cli::Custom(
          "--bot", "NAME", [&o](const std::string& v) { return SetBots(o, v); },
          "steady (plays to win, the default), novice (plays like a first-time player) or idle (presses the "
          "buttons, never steers, never buys); with --campaign a comma list runs each on the seeds"),
      cli::Custom(
          "--bot-param", "NAME=VALUE",
          [&o](const std::string& v) {
            // Besides setting the value, this records the name as pinned, so that a parameter
            // given by hand can be told from one to be drawn per seed, and keeps the original text
            // as typed. These are noted before the value is checked; a bad value still ends in an
            // error, because the setter's message is returned.
            return NameValue("--bot-param", "NAME=VALUE", v, [&](const std::string& name, const std::string& value) {
              o.botParams = true;
              o.pinned.insert(name);
              o.botParamTexts.push_back(v);
              return o.novice.Set(name, value);
            });
          },
          "one parameter of the novice bot (repeatable): reaction (seconds, 0.25), finger_speed (world units "
          "per second, 8), aim_error (world units, 0.25), look (share of the view's height, 0.6), dodge "
          "(seconds, 0.5), cards (the six card kinds by preference, "
          "Damage,SpawnRate,FrontBullet,SideBullet,Turel,Bounce, or random), buy (yes or no: whether it buys "
          "permanent upgrades, yes)"),
      cli::Custom(
          "--range", "NAME=LO:HI",
          [&o](const std::string& v) {
            // Only marks that ranges were given and passes the pair to the population, which
            // judges both name and range. That a novice must be among the bots is checked later,
            // since --bot may come after --range.
            return NameValue("--range", "NAME=LO:HI", v, [&](const std::string& name, const std::string& value) {
              o.ranges = true;
              return o.population.Set(name, value);
            });
          },
          "a population of novices: each seed draws its own reaction (0.2:0.5), aim_error (0.1:0.5) and look "
          "(0.45:1) from the range, and its card policy from cards=P/P/... (each policy a kind that goes "
          "first, the six kinds in order, or random; default every kind first in turn, and random). "
          "Campaigns and --goals always draw; --bot-param pins one"),
  });
}

std::vector<cli::Option> OutputsRows(SimOptions& o) {
  return cli::Section("saves and outputs", {
      cli::Path("--save-dir", "DIR", o.saveDir, "save folder (default: a new temporary folder, removed afterwards)"),
      cli::Flag("--no-metrics", o.metrics, "run without the app-metrics client", false),
      cli::Path("--trace", "FILE", o.tracePath, "write every game event as JSON lines"),
      cli::Path("--plot", "FILE.svg", o.plotPath, "draw the pacing of each level as an SVG chart"),
      cli::Path("--audio", "FILE.wav", o.audioPath, "write the mixed sound of the whole run (16-bit mono WAV)"),
      cli::Flag("--json", o.json, "print the summary as one JSON document"),
  });
}

}  // namespace

std::vector<cli::Option> SimTable(SimOptions& o) {
  std::vector<cli::Option> all;
  // The order of this list is the order of the sections in the help. The rows are moved out of
  // each temporary section, but they still refer to the caller's options.
  for (auto rows : {PlayRows, SweepRows, VariantsRows, BotsRows, OutputsRows})
    for (cli::Option& row : rows(o)) all.push_back(std::move(row));
  return all;
}

std::string SimUsage() {
  // The rows need some options to refer to, so the help is built on a fresh set that is thrown
  // away afterwards.
  SimOptions defaults;
  return cli::Help(SimCommand(), SimTable(defaults));
}

// Looks at the single bot and not at the list, so with several bots the answer holds for whichever
// one o.bot names. A novice on plain --seeds plays with fixed parameters; adding --range or
// --campaign makes it one that is drawn.
bool DrawsNovices(const SimOptions& o) { return o.bot == "novice" && (o.campaign > 0 || o.goals || o.ranges); }

ParsedOptions ParseSimOptions(const std::vector<std::string>& args) {
  ParsedOptions out;
  // A reference into the result, so the rows write straight into what is returned.
  SimOptions& o = out.options;
  const cli::Parsed parsed = cli::Parse(SimTable(o), args);
  out.stop = parsed.stop;
  out.error = parsed.error;
  // After a stop or a parse error the options may be only partly filled, so the checks between
  // options are skipped.
  if (out.stop != cli::Parsed::Stop::None || !out.error.empty()) return out;

  // From here on the list has at least one bot, the default one if --bot was not given.
  if (o.bots.empty()) o.bots = {o.bot};
  // Asks whether the option was typed, which its value cannot tell: --levels 1 equals the default
  // but still clashes with --campaign.
  auto has = [&](const char* n) { return parsed.Given(n); };
  // The goals run novices of their own, so their parameters are accepted without --bot novice.
  const bool novices = std::find(o.bots.begin(), o.bots.end(), "novice") != o.bots.end() || o.goals;
  // The checks from here on do not return early: each one that fails overwrites the message, so
  // the last failing check is the one reported. With --goals and --campaign but no --seeds, the
  // clash is noted first and then replaced by the demand for --seeds. Moving a check changes which
  // message the user sees.
  if (o.botParams && !novices) out.error = "--bot-param sets the novice bot's parameters; add --bot novice";
  if (o.ranges && !novices) out.error = "--range draws novices; add --bot novice";
  if (o.bots.size() > 1 && (!o.campaign || o.seeds.empty())) out.error = "several bots go with --campaign and --seeds";
  if (o.campaign && has("--levels")) out.error = "--campaign and --levels do not go together: a campaign plays until each level is won";
  for (const char* c : {"--attempts", "--play-minutes"})
    if (!o.campaign && !o.goals && has(c)) out.error = std::string(c) + " goes with --campaign";
  // These outputs and the comparison belong to plain runs. When --goals and --campaign are both
  // given, the message names --goals.
  if (o.campaign || o.goals)
    for (const char* c : {"--plot", "--audio", "--compare"})
      if (has(c)) out.error = std::string(c) + " does not go with " + (o.goals ? "--goals" : "--campaign");
  if (o.goals && (o.campaign || has("--levels") || has("--bot") || has("--play-minutes") || has("--life-start")))
    out.error = "--goals runs campaigns of its own on the game as it is: leave out --campaign, --levels, --bot, "
                "--play-minutes and --life-start";
  if (o.goals && o.seeds.empty()) out.error = "--goals needs --seeds";
  // Exactly one of these should hold for an aggregate; with neither, a single run is played. The
  // checks below rest on these two flags.
  const bool many = !o.seeds.empty(), merging = !o.merge.empty();
  if (many && merging) out.error = "--seeds and --merge do not go together: merge the runs' documents instead";
  // One run's outputs name one run; the aggregate has its own.
  for (const char* single : {"--seed", "--trace", "--plot", "--save-dir", "--audio"})
    if ((many || merging) && has(single))
      out.error = std::string(single) + " is for one run; with " + (many ? "--seeds" : "--merge") + " leave it out";
  if (!many && has("--jobs")) out.error = "--jobs goes with --seeds";
  if (!many && has("--compare")) out.error = "--compare runs many seeds: add --seeds";
  // The documents being merged come from runs already played, so options that change the level
  // data or start a comparison could have no effect on them.
  if (merging && (has("--set") || has("--life-start") || has("--compare")))
    out.error = "--merge takes the settings of its documents; --set, --life-start and --compare go with the runs";
  // A page can be drawn from fresh seeds or from merged documents, so either one is enough; a
  // single run has no aggregate to draw.
  if (!many && !merging && has("--report")) out.error = "--report draws an aggregate: add --seeds or --merge";
  return out;
}

}  // namespace app::sim
