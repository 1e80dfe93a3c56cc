/*
 * Turns the words of two command lines, the windowed game's and the screenshot's, into filled
 * option structs. A table ties the options to fields of the caller's struct, cli::Parse reads the
 * words against it, and cli::Finish says whether the program stops there. Then come the checks
 * that need the finished struct, such as a save folder or an --out path. An empty optional means
 * carry on; a number is the exit code to end with.
 */
#include "app/commands.h"

#include <cstdio>
#include <limits>

#include "app/launch.h"

namespace app {

namespace {
// Exit 2 with the message, like a bad value met by the parser.
std::optional<int> Refuse(const std::string& why) {
  std::fprintf(stderr, "cubefall: %s\n", why.c_str());
  return kExitBadInput;
}
// The top of the uint64_t range, so --seed accepts 0 to 18446744073709551615. No value is left
// over to mean "not given", which is why PlayOptions has seedGiven beside the seed.
constexpr uint64_t kAnySeed = std::numeric_limits<uint64_t>::max();
}  // namespace

const cli::Command& PlayCommand() {
  static const cli::Command c{
      "cubefall",
      "cubefall [options]                            play in a window\n"
      "cubefall simulate [options]                   play with a bot, no window\n"
      "cubefall screenshot --out FILE.png [options]  render a moment to a PNG",
      "cubefall simulate --help and cubefall screenshot --help list their own options.",
      "Drag with the left mouse button (or a finger) to steer; the ship fires on its own.\n"
      "F11 toggles full screen."};
  return c;
}

std::vector<cli::Option> PlayTable(PlayOptions& o) {
  cli::Option seed = cli::Whole("--seed", "N", o.seed, 0, kAnySeed,
                                "seed of the random source, for a repeatable run (default: from the clock)");
  // Wraps the option's own setter to record that a seed was named. The old setter is copied into
  // the lambda before being replaced, so there is no self-call. An empty string from it means the
  // value was accepted; a refused value leaves seedGiven false. `o` is held by reference and must
  // outlive the table.
  seed.store = [inner = seed.store, &o](const std::string& v) {
    std::string why = inner(v);
    if (why.empty()) o.seedGiven = true;
    return why;
  };
  return {
      cli::Text("--save-dir", "DIR", o.saveDir,
                "where progress, the log and analytics.jsonl are kept (default: progress in "
                "$XDG_DATA_HOME/cubefall, else ~/.local/share/cubefall; the log and analytics.jsonl in "
                "$XDG_STATE_HOME/cubefall, else ~/.local/state/cubefall)"),
      cli::Text("--data", "DIR", o.dataDir, "level data folder (default: the one installed with the game)"),
      seed,
      cli::SizeOf("--window", "WxH", o.window, "window size in points (default 486x1000); resizable later"),
      cli::Flag("--debug", o.debug,
                "developer aids: keys 1 to 6 apply single upgrades, R resets them, B counts as a boss kill; "
                "a debug button panel and a frame-rate display"),
      cli::Text("--font", "FILE", o.fontPath,
                "font for all text (default $CUBEFALL_FONT_PATH, else DejaVu Sans Bold as fontconfig finds it)"),
      cli::Flag("--no-vsync", o.vsync, "pace frames by the target frame rate instead of vertical sync", false),
  };
}

std::optional<int> ReadPlayOptions(const std::vector<std::string>& words, PlayOptions& o) {
  const std::vector<cli::Option> table = PlayTable(o);
  // Comes before the folder checks, so --help still works where neither HOME nor XDG_DATA_HOME is
  // set.
  if (auto stop = cli::Finish(PlayCommand(), table, cli::Parse(table, words))) return stop;
  if (o.saveDir.empty()) {  // --save-dir keeps everything in the one folder
    o.saveDir = DefaultSaveDir();
    // May come back empty while the save folder is known: with XDG_DATA_HOME=/d and neither HOME
    // nor XDG_STATE_HOME, saveDir is /d/cubefall and stateDir is "". Only saveDir is required
    // below.
    o.stateDir = DefaultStateDir();
  }
  if (o.saveDir.empty()) return Refuse("no save folder: set HOME or XDG_DATA_HOME, or pass --save-dir DIR");
  return std::nullopt;
}

const cli::Command& ShotCommand() {
  static const cli::Command c{"cubefall screenshot", "cubefall screenshot --out FILE.png [options]",
                              "Renders a moment of a scripted run to a PNG, with no display.", ""};
  return c;
}

// The seed needs no wrapper as in PlayTable: ShotOptions starts it at 1, never from the clock, so
// leaving --seed out still gives a fixed seed.
std::vector<cli::Option> ShotTable(ShotOptions& o) {
  return {
      cli::Text("--out", "FILE.png", o.out, "where to write the picture (required)"),
      cli::SizeOf("--size", "WxH", o.size, "picture size in pixels, at most 8192 a side (default 540x1110)"),
      cli::Choice("--scene", "NAME", o.scene,
                  {"menu", "upgrades", "play", "choice", "fight", "boss", "kill", "lose", "settings", "pause", "shapes"},
                  "menu, upgrades (the menu's upgrade panel), play, choice (an upgrade choice), fight (the boss "
                  "banner), boss (a boss in view), kill (the moment after a boss kill), lose (the game-over "
                  "panel), settings, pause (the pause panel in play) or shapes (every shape of the look; "
                  "default menu)"),
      cli::Number("--at", "SECONDS", o.at, {0, 86400, false, "a number of seconds"},
                  "extra seconds of play before the picture, {range} (default 0; the scene's own script runs "
                  "first)"),
      cli::Whole("--seed", "N", o.seed, 0, kAnySeed, "seed of the random source (default 1)"),
      cli::Text("--data", "DIR", o.dataDir, "level data folder"),
      cli::Text("--font", "FILE", o.fontPath, "font for all text"),
      cli::Flag("--debug", o.debug, "with the developer aids (debug panel, frame rate)"),
  };
}

std::optional<int> ReadShotOptions(const std::vector<std::string>& words, ShotOptions& o) {
  const std::vector<cli::Option> table = ShotTable(o);
  if (auto stop = cli::Finish(ShotCommand(), table, cli::Parse(table, words))) return stop;
  // Tested after Finish, so --help needs no --out. An empty value, --out "", counts as missing
  // too.
  if (o.out.empty()) return Refuse("screenshot needs --out FILE.png");
  try {
    CheckWritable("--out", o.out);
  } catch (const UsageError& e) {
    return Refuse(e.what());
  }
  return std::nullopt;
}

}  // namespace app
