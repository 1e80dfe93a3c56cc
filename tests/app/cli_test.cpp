// The command line of every mode through its table: words in, exit code, message and kept value out.
#include "app/cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "app/commands.h"
#include "app/sim/sim_options.h"
#include "app/simulate.h"

namespace {

// Outside the codes the tables expect from a stopped command line, 0 and 2, so a line that goes on
// cannot pass for one that ended well.
constexpr int kGoesOn = -1;  // the command line is good: the mode would start

struct CliOutcome {
  int code = kGoesOn;
  std::string said;  // stdout and stderr
};

// Runs one reader with both output streams captured. The reader returns an exit code when the
// program should stop and an empty optional when it should go on, which becomes kGoesOn here.
template <class Read>
CliOutcome CliCapture(Read read) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Both captures have to be open before the reader runs and be collected after it. GoogleTest
  // allows one capture per stream at a time, so the reader must not start its own.
  std::optional<int> stop = read();
  CliOutcome r;
  // The two streams are joined, stdout first, so a case does not say which of them its text was
  // printed to.
  r.said = ::testing::internal::GetCapturedStdout();
  r.said += ::testing::internal::GetCapturedStderr();
  r.code = stop ? *stop : kGoesOn;
  return r;
}

// One row of a table: the words after the command name, the expected code, and a piece of text
// that has to occur somewhere in the output. Matching a piece keeps rows short and lets the rest
// of a help page change freely.
struct CliCase {
  std::vector<std::string> words;
  int code;
  std::string said;  // part of what is printed
};

// A good line is only parsed (running it would play); a stopped one goes through the real main.
CliOutcome RunSimulate(const std::vector<std::string>& words, app::sim::SimOptions* kept = nullptr) {
  // Parsing alone decides which way to go. A line with an error or a stop request is then parsed
  // again inside SimulateMain, so the code and text compared are those a user would get.
  auto parsed = app::sim::ParseSimOptions(words);
  if (parsed.stop == app::cli::Parsed::Stop::None && parsed.error.empty()) {
    // Written only for an accepted line; after a refusal the caller's options keep the values they
    // had.
    if (kept) *kept = parsed.options;
    return {};
  }
  // The command name takes the first place, as in a real argv, and the words under test follow it.
  std::vector<std::string> all = {"simulate"};
  all.insert(all.end(), words.begin(), words.end());
  std::vector<char*> argv;
  // These pointers go into the strings of `all`, so the vector must be complete before this loop
  // and outlive the call. Growing it later could move the strings and leave the pointers dangling.
  for (auto& w : all) argv.push_back(w.data());
  return CliCapture([&]() -> std::optional<int> { return app::SimulateMain(static_cast<int>(argv.size()), argv.data()); });
}

// Uses EXPECT rather than ASSERT, so one bad row does not hide the rows after it. Brackets around
// each word make an empty word or one with spaces visible in the failure text.
void ExpectOutcome(const CliCase& c, const CliOutcome& r, const char* mode) {
  std::string line = mode;
  for (const auto& w : c.words) line += " [" + w + "]";
  EXPECT_EQ(r.code, c.code) << line << "\n" << r.said;
  EXPECT_NE(r.said.find(c.said), std::string::npos) << line << "\nwanted: " << c.said << "\ngot: " << r.said;
}

TEST(CommandLine, GameHelpVersionEndsAndBadValues) {
  // Help and version win only where the word is read as an option. After --seed the word --help is
  // that option's value, and after -- it is an unexpected plain word, so both rows end with 2. The
  // numeric rows sit right at the limits: 18446744073709551616 is one more than a 64-bit unsigned
  // seed can hold, and 8193 is one over the largest window side, while the last row shows 0, 8192
  // and 1 being accepted.
  const CliCase cases[] = {
      {{"--help"}, 0, "usage: cubefall [options]"},
      {{"--bogus", "--window", "x", "-h"}, 0, "--no-vsync"},  // help wins over what is wrong before it
      {{"--seed", "3", "--version"}, 0, "cubefall "},
      {{"--version", "--help"}, 0, "level data: "},  // the first of them
      {{"--", "--help"}, 2, "unexpected '--help' after '--'"},
      {{"--seed", "--help"}, 2, "--seed needs a whole number from 0 to 18446744073709551615, not '--help'"},
      {{"--seed", "18446744073709551616"}, 2, "--seed is too large (at most 18446744073709551615)"},
      {{"--seed", "\xff\x1b[31m"}, 2, "not '\\xff\\x1b[31m'"},  // odd bytes are shown, not sent
      {{"--seed", "caf\xc3\xa9"}, 2, "not 'caf\xc3\xa9'"},       // text stays text
      {{"--seed", "\xc0\xaf\xed\xa0\x80"}, 2, "not '\\xc0\\xaf\\xed\\xa0\\x80'"},  // overlong, surrogate
      {{"--window", "8193x1"}, 2, "--window: each side must be between 1 and 8192"},
      {{"--window", "1x0"}, 2, "--window: each side must be between 1 and 8192"},
      {{"--window=12"}, 2, "--window needs WIDTHxHEIGHT"},
      {{"--debug=1"}, 2, "--debug takes no value; got '--debug=1'"},
      {{"--help=yes"}, 2, "--help takes no value"},
      {{"--save-dir="}, 2, "--save-dir needs a value, and it is empty"},
      {{"--font"}, 2, "--font needs a value"},
      {{"-x"}, 2, "unknown option '-x' (cubefall --help lists them)"},
      {{""}, 2, "unknown option ''"},
      {{"--save-dir", "s", "--seed", "0", "--window", "8192x1", "--", }, kGoesOn, ""},
  };
  for (const CliCase& c : cases) {
    // Fresh options for each row, so a value read by one case cannot leak into the next.
    app::PlayOptions o;
    ExpectOutcome(c, CliCapture([&] { return app::ReadPlayOptions(c.words, o); }), "cubefall");
  }

  app::PlayOptions o;
  // The optional itself is tested, not the code in it: a stop with code 0 would fail here too.
  // ASSERT is used because the field checks below mean nothing if the line was refused.
  ASSERT_FALSE(app::ReadPlayOptions({"--seed=18446744073709551615", "--window", "8192X1", "--save-dir", "s",
                                     "--no-vsync", "--debug"},
                                    o));
  // Whether a seed was given is kept apart from its value, since 0 is itself a seed the option
  // accepts.
  EXPECT_TRUE(o.seedGiven);
  // The largest seed shows that no digit is lost on the way: a double would round it up to 2^64,
  // and a signed 64-bit integer cannot hold it.
  EXPECT_EQ(o.seed, std::numeric_limits<uint64_t>::max());
  // The capital X in 8192X1 separates the sides just as the small one does.
  EXPECT_EQ(o.window.w, 8192);
  EXPECT_EQ(o.window.h, 1);
  EXPECT_EQ(o.saveDir, "s");
  EXPECT_EQ(o.stateDir, "");  // --save-dir keeps the log there too
  EXPECT_FALSE(o.vsync);
  EXPECT_TRUE(o.debug);
}

TEST(CommandLine, ScreenshotNeedsAWritableOutAndKnowsItsScenes) {
  const auto dir = std::filesystem::path(CUBEFALL_TEST_TMP) / "cli-shot";
  // The folder has to exist, because --out is refused when its file cannot be written. The row
  // with the subfolder "no" depends on that one not being created.
  std::filesystem::create_directories(dir);
  const std::string out = (dir / "x.png").string();
  // Help is given even though --out is missing or the scene is unknown. The value .5 lies within
  // the range of --at and is refused for its form, while 86400.5 is refused for its size.
  const CliCase cases[] = {
      {{}, 2, "screenshot needs --out FILE.png"},
      {{"--help"}, 0, "usage: cubefall screenshot --out FILE.png"},
      {{"--scene", "lobby", "--help"}, 0, "--scene NAME"},
      {{"--out", out, "--scene", "lobby"}, 2,
       "--scene must be menu, upgrades, play, choice, fight, boss, kill, lose, settings, pause or shapes, not 'lobby'"},
      {{"--out", out, "--at", "86400.5"}, 2, "--at needs a number of seconds from 0 to 86400"},
      {{"--out", out, "--at", ".5"}, 2, "--at needs a number of seconds"},
      {{"--out", out, "--size", "0x5"}, 2, "--size: each side must be between 1 and 8192"},
      {{"--out", (dir / "no" / "x.png").string()}, 2, "--out: cannot write"},
      {{"--out", dir.string()}, 2, "(it is a folder)"},
      {{"--out", out, "--frame"}, 2, "unknown option '--frame' (cubefall screenshot --help lists them)"},
  };
  for (const CliCase& c : cases) {
    app::ShotOptions o;
    ExpectOutcome(c, CliCapture([&] { return app::ReadShotOptions(c.words, o); }), "screenshot");
  }
  app::ShotOptions o;
  // Mixes the --name=value and two-word forms, and takes the upper end of --at and both ends of
  // --size.
  ASSERT_FALSE(app::ReadShotOptions({"--out=" + out, "--at", "86400", "--scene=shapes", "--size", "1x8192"}, o));
  EXPECT_EQ(o.at, 86400);
  EXPECT_EQ(o.scene, "shapes");
  EXPECT_EQ(o.size.h, 8192);
  EXPECT_FALSE(std::filesystem::exists(out));  // checked, not left behind
}

TEST(CommandLine, SimulateHelpAnywhereAndRangeEnds) {
  // Most refused numbers lie just past a limit, and the good table further down takes the limits
  // themselves. The lone byte \xe9 is not valid UTF-8, so it is shown as an escape, unlike the
  // complete two-byte letter in the game's table. The --levels 0 --version row shows that version
  // also wins over a bad value before it.
  const CliCase cases[] = {
      {{"--seeds", "1-3", "--help"}, 0, "usage: cubefall simulate"},
      {{"--jobs", "2", "-h"}, 0, "--max-minutes M"},  // help before the checks of what goes together
      {{"--merge", "a.json", "--help"}, 0, "usage: cubefall simulate"},
      {{"--levels", "0", "--version"}, 0, "cubefall "},
      {{"--levels", "100001"}, 2, "--levels is too large (at most 100000)"},
      {{"--levels", "0"}, 2, "--levels needs a whole number from 1 to 100000, not '0'"},
      {{"--attempts", "1001"}, 2, "--attempts is too large (at most 1000)"},
      {{"--jobs", "4097", "--seeds", "1"}, 2, "--jobs is too large (at most 4096)"},
      {{"--fps", "2.999"}, 2, "--fps needs a number from 3 to 1000, not '2.999'"},
      {{"--fps", "1000.001"}, 2, "--fps needs a number from 3 to 1000"},
      {{"--max-minutes", "0.0009"}, 2, "--max-minutes needs a number from 0.001 to 100000, not '0.0009'"},
      // Refused for its form, which the message must say: its size is in range.
      {{"--max-minutes", "1e-3"}, 2, "--max-minutes needs a number from 0.001 to 100000 in plain decimal digits"},
      {{"--play-minutes", "100000.5", "--campaign", "1"}, 2, "--play-minutes needs a number from 0.001 to 100000"},
      {{"--bot", "nov\xe9"}, 2, "--bot is steady, novice or idle, not 'nov\\xe9'"},
      {{"--bot", "novice", "--bot-param", "reaction=\x1b[2J"}, 2, "not '\\x1b[2J'"},  // quoted by the bot's own check
      {{"--merge"}, 2, "--merge needs one or more files"},
      {{"--merge", ""}, 2, "--merge needs a value, and it is empty"},
      {{"--save-dir", ""}, 2, "--save-dir needs a value, and it is empty"},
      {{"--", "--levels"}, 2, "unexpected '--levels' after '--'"},
      {{"levels"}, 2, "unknown option 'levels' (cubefall simulate --help lists them)"},
  };
  for (const CliCase& c : cases) ExpectOutcome(c, RunSimulate(c.words), "simulate");

  // Each row brings its own check, so it looks at just the fields its words should have set.
  struct Good {
    std::vector<std::string> words;
    std::function<bool(const app::sim::SimOptions&)> kept;
  };
  using O = app::sim::SimOptions;
  // Some options come with a partner, --jobs with --seeds and --attempts with --campaign. In the
  // --merge row --json ends up as a file name, so the json flag has to stay off, and the -- itself
  // is not kept as a file.
  const Good good[] = {
      {{"--levels", "1"}, [](const O& o) { return o.levels == 1; }},
      {{"--levels=100000"}, [](const O& o) { return o.levels == 100000; }},
      {{"--fps", "3"}, [](const O& o) { return o.fps == 3; }},
      {{"--fps", "1000"}, [](const O& o) { return o.fps == 1000; }},
      {{"--max-minutes", "100000"}, [](const O& o) { return o.maxMinutes == 100000; }},
      {{"--max-minutes", "0.001"}, [](const O& o) { return o.maxMinutes == 0.001; }},
      {{"--seeds", "1-3", "--jobs", "4096"}, [](const O& o) { return o.jobs == 4096; }},
      {{"--campaign", "100000", "--attempts", "1000"}, [](const O& o) { return o.campaign == 100000 && o.attempts == 1000; }},
      // after --merge every word is a file; a "--" lets one look like an option
      {{"--merge", "a.json", "--json", "--", "--help"},
       [](const O& o) { return o.merge == std::vector<std::filesystem::path>{"a.json", "--json", "--help"} && !o.json; }},
      {{"--no-metrics", "--json", "--"}, [](const O& o) { return !o.metrics && o.json; }},
  };
  for (const Good& g : good) {
    O o;
    const CliOutcome r = RunSimulate(g.words, &o);
    // Checked as well as the kept values: after a refusal `o` still holds its defaults, and a
    // check that happens to match them would pass.
    EXPECT_EQ(r.code, kGoesOn) << g.words[0] << ": " << r.said;
    EXPECT_TRUE(g.kept(o)) << g.words[0];
  }
}

TEST(CommandLine, HelpAndManualPageComeFromTheTable) {
  app::sim::SimOptions o;
  const auto table = app::sim::SimTable(o);
  const std::string help = app::sim::SimUsage(), man = app::cli::ManList(table);
  // Walks the table instead of a list of names, so a newly added option is checked in the help and
  // the manual page without touching this test.
  for (const auto& row : table) {
    EXPECT_NE(help.find("  " + row.name + (row.arg.empty() ? "" : " " + row.arg)), std::string::npos) << row.name;
    std::string roff;
    // In roff a bare hyphen may be typeset as a hyphen character, so option names need \- to stay
    // copyable: --fps is expected as \-\-fps.
    for (char c : row.name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.find(".TP\n\\fB" + roff + "\\fR"), std::string::npos) << row.name;
  }
  // Ranges come from the rows, not from words typed twice.
  EXPECT_NE(help.find("levels to play, 1 to 100000"), std::string::npos);
  // A placeholder still in the text would mean a row's range was never filled in.
  EXPECT_EQ(help.find("{range}"), std::string::npos);
  app::PlayOptions play;
  app::ShotOptions shot;
  for (const std::string& text : {help, app::cli::Help(app::PlayCommand(), app::PlayTable(play)),
                                  app::cli::Help(app::ShotCommand(), app::ShotTable(shot))}) {
    size_t start = 0;
    // The width is counted without the newline, so a line of 80 bytes passes and one of 81 fails.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
  }
  // No line of the page may start like a roff request unless it is one.
  for (size_t s = 0, e; (e = man.find('\n', s)) != std::string::npos; s = e + 1)
    if (man[s] == '.') {
      // The newline is part of the .TP comparison, so a longer word that merely begins with .TP
      // does not pass.
      EXPECT_TRUE(man.compare(s, 4, ".TP\n") == 0 || man.compare(s, 5, ".SS \"") == 0) << man.substr(s, e - s);
    }
}

}  // namespace
