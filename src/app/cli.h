// The command line of every mode, read from one table per command. Each row says how the option
// is written, what its value looks like, its range, its help and where it is kept; the parser,
// `--help` and the manual page are all made from the same rows, so they cannot disagree.
//
//   std::vector<cli::Option> t = {cli::Whole("--levels", "N", o.levels, 1, 100000, "levels to play")};
//   cli::Parsed p = cli::Parse(t, words);   // then cli::Finish() for help, version and errors
//
// GNU conventions: "--name VALUE" and "--name=VALUE"; --help, -h and --version anywhere before a
// "--", which ends the options.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

namespace app::cli {

// Reads the value of an option into its place; returns what is wrong with it, or "".
using Store = std::function<std::string(const std::string& value)>;

struct Option {
  enum class Takes { Nothing, Value, Rest };  // Rest: every word after it is a value
  std::string name;       // "--levels"
  std::string alias;      // another spelling ("-h"), or ""
  std::string arg;        // the value as the help shows it ("N", "FILE"); "" for a flag
  std::string help;       // one paragraph, wrapped where it is shown; "{range}" stands for `range`
  Takes takes = Takes::Value;
  Store store;
  std::string plural = "values";  // what a Rest option takes, in errors
  std::string range;              // the values a number may take, "1 to 100000", as the help says it
  std::string section;            // a heading shown before this row ("many seeds"), or ""
};

// A flag sets `target` to `value`.
Option Flag(std::string name, bool& target, std::string help, bool value = true);
// A whole number LO..HI of plain decimal digits.
Option Whole(std::string name, std::string arg, int& target, int lo, int hi, std::string help);
Option Whole(std::string name, std::string arg, uint64_t& target, uint64_t lo, uint64_t hi, std::string help);
// A plain decimal number from LO (or above it, when `aboveLo`) to HI; `what` names it in errors.
struct Range {
  double lo, hi;
  bool aboveLo = false;
  const char* what = "a number";
};
Option Number(std::string name, std::string arg, double& target, Range range, std::string help);
// WIDTHxHEIGHT, each side 1..kMaxSide.
Option SizeOf(std::string name, std::string arg, Size& target, std::string help);
// Any text that is not empty (a file name, a folder).
Option Text(std::string name, std::string arg, std::string& target, std::string help);
Option Path(std::string name, std::string arg, std::filesystem::path& target, std::string help);
// One of `choices`.
Option Choice(std::string name, std::string arg, std::string& target, std::vector<std::string> choices,
              std::string help);
// Anything else: `store` checks and keeps the value.
Option Custom(std::string name, std::string arg, Store store, std::string help);
// Takes every word after it (`store` once per word); `plural` names them in errors ("files").
Option Rest(std::string name, std::string arg, std::string plural, Store store, std::string help);

// `rows` under one heading in the help.
std::vector<Option> Section(std::string heading, std::vector<Option> rows);

struct Parsed {
  enum class Stop { None, Help, Version };
  Stop stop = Stop::None;          // the first --help/-h or --version on the line
  std::string error;               // the first bad word; empty when the line is good
  std::vector<std::string> given;  // the options seen, by name, for the checks of what goes together
  bool Given(const std::string& name) const;
};

// Reads `words` (the arguments after the command's own name) by `options`; --help, -h and
// --version are known to every command. After a bad word the rest is still read for --help.
Parsed Parse(const std::vector<Option>& options, const std::vector<std::string>& words);

// What a command says about itself; the options come from its table.
struct Command {
  std::string name;   // "cubefall simulate"
  std::string usage;  // what follows "usage: ", one line a form
  std::string about;  // before the options
  std::string after;  // after them
};

// The help text: usage, about, every option (with --help and --version), then `after`.
std::string Help(const Command& c, const std::vector<Option>& options);
// The options as a manual page (roff) list.
std::string ManList(const std::vector<Option>& options);

// `error` as shown: printable (see Printable), with a pointer to the help where it helps (an
// unknown option).
std::string Explained(const Command& c, const std::string& error);
// Ends the command line's reading: prints the help, the version or the error (exit 2) and gives
// the exit code when the program should stop here; nothing when it goes on.
std::optional<int> Finish(const Command& c, const std::vector<Option>& options, const Parsed& p);

// The version, then where this copy of the game finds its data and its font; gives 0.
int PrintVersion();

// `text` between single quotes, with control characters and bytes that are not UTF-8 written
// as \xNN, so that an odd value cannot garble the terminal it is shown on.
std::string Quote(const std::string& text);
// The same without the quotes.
std::string Printable(const std::string& text);

}  // namespace app::cli
