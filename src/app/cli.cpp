/*
 * Builds option rows whose store functions check a value and write it to the caller's variable,
 * reads a command line against a table of such rows, and renders the same table as help text or as
 * roff. A caller hands the table and the words to Parse, then the result to Finish, which either
 * prints something and gives an exit code or lets the program go on. Problems travel as strings,
 * with "" meaning success, and the first one is kept. Rows refer to the caller's variables by
 * reference, so those variables must outlive the table.
 */
#include "app/cli.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "app/decimal.h"
#include "app/launch.h"
#include "app/paths.h"

namespace app::cli {

namespace {

Option Row(std::string name, std::string arg, std::string help, Option::Takes takes, Store store) {
  Option o;
  o.name = std::move(name);
  o.arg = std::move(arg);
  o.help = std::move(help);
  o.takes = takes;
  o.store = std::move(store);
  return o;
}

// "%g" drops trailing zeros, so a bound of 0.50 reads as 0.5 in messages and help.
std::string Shown(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Shared by both Whole overloads. The store captures `target` by reference and writes it only
// after the range check, so a refused value leaves the earlier setting in place.
template <class T>
Option WholeOf(std::string name, std::string arg, T& target, T lo, T hi, std::string help) {
  Option o = Row(name, std::move(arg), std::move(help), Option::Takes::Value, nullptr);
  o.store = [name, &target, lo, hi](const std::string& v) -> std::string {
    auto n = ParseDecimal<T>(v);
    if (n && *n >= lo && *n <= hi) {
      target = *n;
      return "";
    }
    // Digits beyond the top: say so, rather than that it is no number.
    if (IsPlainDecimal(v, false) && (!n || *n > hi))
      return name + " is too large (at most " + std::to_string(hi) + "), not " + Quote(v);
    // Reached by text that is no number and by numbers under the range: with 1 to 100, "0" parses
    // but is not above 100, so it gets this message.
    return name + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
           Quote(v);
  };
  // HelpOf puts this text where the row's help says "{range}".
  o.range = std::to_string(lo) + " to " + std::to_string(hi);
  return o;
}

// The standard options every command knows; they stop the reading.
const Option& HelpOption() {
  // One static object, because the reader recognises this option by its address. Returning a copy
  // would break those comparisons.
  static const Option o = [] {
    Option h = Row("--help", "", "print the options and exit", Option::Takes::Nothing, nullptr);
    h.alias = "-h";
    return h;
  }();
  return o;
}
const Option& VersionOption() {
  static const Option o = Row("--version", "", "print the version, the level data folder and the font found, and exit",
                              Option::Takes::Nothing, nullptr);
  return o;
}

// The rows of a table, then --help and --version (under their own heading when the table has
// headings).
std::vector<const Option*> WithStandard(const std::vector<Option>& options) {
  // A copy of the help row that differs only in its heading. It serves the printed lists; the
  // reader compares against HelpOption() itself, never against this one.
  static const Option headed = [] {
    Option h = HelpOption();
    h.section = "help";
    return h;
  }();
  // The pointers lead into `options`, so the result is good only while that table lives and is not
  // resized.
  std::vector<const Option*> all;
  for (const Option& o : options) all.push_back(&o);
  const bool sections = !options.empty() && !options.front().section.empty();
  all.push_back(sections ? &headed : &HelpOption());
  all.push_back(&VersionOption());
  return all;
}

// The length of the UTF-8 sequence at `s[i]`, or 0 when it is not one.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
  // 11110xxx is 4. A continuation byte in the lead position gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  if (n > 1) {  // overlong forms and surrogates are not text either
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length and holds the smallest code point that needs it. C0 AF decodes
    // to 0x2F, under 0x80, so it is refused as overlong.
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  }
  return n;
}

// `text` broken into lines of at most `width` (a longer word stands alone), each after `indent`.
std::string Wrap(const std::string& text, size_t indent, size_t width, size_t firstUsed) {
  std::string out, line;
  // `firstUsed` counts the columns the caller has already filled on the first line; that line gets
  // no indent here.
  size_t used = firstUsed;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    start = end + 1;
    // Runs of spaces yield empty words, which are dropped, so the output has single spaces.
    if (word.empty()) continue;
    // The 1 is the joining space. At width 80 with 70 used, a word of 9 still fits exactly and one
    // of 10 moves down. The check for an empty line lets an overlong word stand alone instead of
    // breaking before it.
    if (!line.empty() && used + 1 + word.size() > width) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
      used = indent;
    }
    if (!line.empty()) {
      line += ' ';
      ++used;
    }
    line += word;
    used += word.size();
  }
  return out + line + "\n";
}

// Each line of `text` wrapped on its own.
std::string Paragraphs(const std::string& text, size_t width) {
  std::string out;
  // An empty line in the text comes back from Wrap as a bare newline, so blank lines between
  // paragraphs survive.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out += Wrap(text.substr(start, end - start), 0, width, 0);
    start = end + 1;
  }
  return out;
}

// The words of an option in the help: "--name ARG", "--help, -h".
std::string Heading(const Option& o) {
  std::string h = o.name;
  if (!o.alias.empty()) h += ", " + o.alias;
  if (!o.arg.empty()) h += " " + o.arg;
  return h;
}

std::string HelpOf(const Option& o) {
  std::string h = o.help;
  // 7 is the length of "{range}"; the first occurrence is the one replaced.
  if (auto at = h.find("{range}"); at != std::string::npos) h.replace(at, 7, o.range);
  return h;
}

// The help's lower-case phrases start sentences on the page.
std::string Sentence(std::string text) {
  // The cast matters: toupper is undefined for negative values, which a plain char may hold for
  // bytes from 0x80 up.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// Escapes in a single pass, so the backslashes it adds are not escaped again: "--jobs" becomes
// "\-\-jobs". Text must go through here before font escapes are put round it, or those would be
// printed literally.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // A line must not start with a control character.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

}  // namespace

// Missing data is reported in place of the folder and a missing font as "none found"; neither
// changes the exit code of 0.
int PrintVersion() {
  std::printf("cubefall %s\n", CUBEFALL_VERSION);
  const Resources found = FindResources({}, "", true);
  std::printf("level data: %s\n", found.dataDir.empty() ? found.dataProblem.c_str() : found.dataDir.string().c_str());
  std::printf("font: %s\n", found.font.empty() ? "none found" : found.font.c_str());
  return 0;
}

// The store ignores its argument and cannot fail. Passing false as `value` makes a flag that
// switches something off.
Option Flag(std::string name, bool& target, std::string help, bool value) {
  return Row(std::move(name), "", std::move(help), Option::Takes::Nothing, [&target, value](const std::string&) {
    target = value;
    return std::string();
  });
}

Option Whole(std::string name, std::string arg, int& target, int lo, int hi, std::string help) {
  return WholeOf<int>(std::move(name), std::move(arg), target, lo, hi, std::move(help));
}

Option Whole(std::string name, std::string arg, uint64_t& target, uint64_t lo, uint64_t hi, std::string help) {
  return WholeOf<uint64_t>(std::move(name), std::move(arg), target, lo, hi, std::move(help));
}

// The range is copied into the store, but `what` is only a pointer, so its text must live as long
// as the row; a string literal does.
Option Number(std::string name, std::string arg, double& target, Range r, std::string help) {
  Option o = Row(name, std::move(arg), std::move(help), Option::Takes::Value, nullptr);
  o.store = [name, &target, r](const std::string& v) -> std::string {
    auto n = ParseDecimal<double>(v);
    // With `aboveLo` the lower bound itself is refused: for lo 0, "0" fails and "0.5" passes. The
    // upper bound is allowed in both cases.
    if (n && (r.aboveLo ? *n > r.lo : *n >= r.lo) && *n <= r.hi) {
      target = *n;
      return "";
    }
    const std::string range =
        r.aboveLo ? "above " + Shown(r.lo) + " (at most " + Shown(r.hi) + ")" : "from " + Shown(r.lo) + " to " + Shown(r.hi);
    // "1e-3" is refused for its form, not its size: say so, or the range reads as the reason.
    const std::string form = IsPlainDecimal(v, true) ? "" : " in plain decimal digits (such as 0.5)";
    return name + " needs " + r.what + " " + range + form + ", not " + Quote(v);
  };
  o.range = r.aboveLo ? "above " + Shown(r.lo) + ", at most " + Shown(r.hi) : Shown(r.lo) + " to " + Shown(r.hi);
  return o;
}

Option SizeOf(std::string name, std::string arg, Size& target, std::string help) {
  Option o = Row(name, std::move(arg), std::move(help), Option::Takes::Value, nullptr);
  o.store = [name, &target](const std::string& v) -> std::string {
    // Splits at the first x of either case. "486x1000" gives 486 and 1000, while "486x10x2" leaves
    // "10x2" as the height, which is no plain number and gets the form message.
    const auto x = v.find_first_of("xX");
    const std::string form = name + " needs WIDTHxHEIGHT in pixels, such as 486x1000, not " + Quote(v);
    if (x == std::string::npos) return form;
    const std::string a = v.substr(0, x), b = v.substr(x + 1);
    if (!IsPlainDecimal(a, false) || !IsPlainDecimal(b, false)) return form;
    auto w = ParseDecimal<int>(a), h = ParseDecimal<int>(b);
    // Both sides are plain digits by now, so a missing number here means one too big for an int.
    // It gets the message about size, not the one about form.
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide)
      return name + ": each side must be between 1 and " + std::to_string(kMaxSide) + ", not " + Quote(v);
    target = {*w, *h};
    return "";
  };
  return o;
}

Option Text(std::string name, std::string arg, std::string& target, std::string help) {
  return Row(std::move(name), std::move(arg), std::move(help), Option::Takes::Value, [&target](const std::string& v) {
    target = v;
    return std::string();
  });
}

Option Path(std::string name, std::string arg, std::filesystem::path& target, std::string help) {
  return Row(std::move(name), std::move(arg), std::move(help), Option::Takes::Value, [&target](const std::string& v) {
    target = v;
    return std::string();
  });
}

Option Choice(std::string name, std::string arg, std::string& target, std::vector<std::string> choices,
              std::string help) {
  Option o = Row(name, std::move(arg), std::move(help), Option::Takes::Value, nullptr);
  o.store = [name, &target, choices = std::move(choices)](const std::string& v) -> std::string {
    if (std::find(choices.begin(), choices.end(), v) != choices.end()) {
      target = v;
      return "";
    }
    // Joins the choices for reading: a, b, c becomes "a, b or c", and two choices become "a or b".
    std::string list;
    for (size_t i = 0; i < choices.size(); ++i)
      list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return name + " must be " + list + ", not " + Quote(v);
  };
  return o;
}

Option Custom(std::string name, std::string arg, Store store, std::string help) {
  return Row(std::move(name), std::move(arg), std::move(help), Option::Takes::Value, std::move(store));
}

Option Rest(std::string name, std::string arg, std::string plural, Store store, std::string help) {
  Option o = Row(std::move(name), std::move(arg), std::move(help), Option::Takes::Rest, std::move(store));
  o.plural = std::move(plural);
  return o;
}

// The heading sits on the first row alone and covers the rows up to the next heading, so
// reordering rows afterwards can move it. With no rows the heading is dropped.
std::vector<Option> Section(std::string heading, std::vector<Option> rows) {
  if (!rows.empty()) rows.front().section = std::move(heading);
  return rows;
}

bool Parsed::Given(const std::string& name) const { return std::find(given.begin(), given.end(), name) != given.end(); }

namespace {

// One pass over the words; the first error is kept, and the rest still read for --help.
class Reader {
 public:
  // Keeps references to both arguments, so a reader must not outlive them. Parse uses it as a
  // temporary within one expression.
  Reader(const std::vector<Option>& options, const std::vector<std::string>& words) : options_(options), words_(words) {}

  Parsed Read() {
    bool ended = false;  // a "--" was seen: what follows is no option
    for (i_ = 0; i_ < words_.size(); ++i_) {
      const std::string& word = words_[i_];
      if (ended) {
        Fail("unexpected " + Quote(word) + " after '--': no option takes it");
      } else if (word == "--") {
        ended = true;
      } else {
        Word(word);
      }
    }
    return std::move(p_);
  }

 private:
  // An empty `why` changes nothing, since the error stays empty. That lets callers pass the result
  // of a store straight in, success or not.
  void Fail(std::string why) {
    if (p_.error.empty()) p_.error = std::move(why);
  }
  // The first request wins: "--version --help" stops for the version.
  void Stop(const Option& o) {
    if (p_.stop == Parsed::Stop::None) p_.stop = &o == &VersionOption() ? Parsed::Stop::Version : Parsed::Stop::Help;
  }
  // The standard options are looked up first, so a table row with the same name cannot replace
  // them.
  const Option* Find(const std::string& name) const {
    auto is = [&](const Option& o) { return name == o.name || (!o.alias.empty() && name == o.alias); };
    for (const Option* o : {&HelpOption(), &VersionOption()})
      if (is(*o)) return o;
    for (const Option& o : options_)
      if (is(o)) return &o;
    return nullptr;
  }

  void Word(const std::string& word) {
    std::string name = word;
    std::optional<std::string> inlineValue;
    // Only words starting with "--" are split, and at the first '=': "--out=a=b" gives "--out" and
    // "a=b".
    if (auto eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = word.substr(0, eq);
      inlineValue = word.substr(eq + 1);
    }
    const Option* o = Find(name);
    if (!o) return Fail("unknown option " + Quote(word));
    // Recorded under the main name even when an alias was typed, and before the value is checked,
    // so Given() can be true for an option whose value was refused.
    p_.given.push_back(o->name);
    switch (o->takes) {
      case Option::Takes::Nothing:
        if (inlineValue) return Fail(o->name + " takes no value; got " + Quote(word));
        if (o == &HelpOption() || o == &VersionOption()) return Stop(*o);
        return Fail(o->store(""));
      case Option::Takes::Rest:
        return Rest(*o, inlineValue);
      case Option::Takes::Value:
        break;
    }
    // Without an inline value the next word is consumed, and the ++i_ below keeps the loop in Read
    // from reading it again as an option. The bounds check must come first.
    if (!inlineValue && i_ + 1 >= words_.size()) return Fail(o->name + " needs a value");
    Value(*o, inlineValue ? *inlineValue : words_[++i_]);
  }

  void Value(const Option& o, const std::string& value) {
    // An empty value is a mistake (an unset shell variable), not a wish for the default.
    if (value.empty()) return Fail(o.name + " needs a value, and it is empty");
    Fail(o.store(value));
  }

  // Every word after it is a value, but --help and --version still count until a "--".
  void Rest(const Option& o, const std::optional<std::string>& inlineValue) {
    std::vector<std::string> values;
    if (inlineValue) values.push_back(*inlineValue);
    // Set by the first "--". After it even "--help" is a value, and so is a second "--".
    bool literal = false;
    // Advances the shared index to the end of the words, so the loop in Read finishes after this
    // option. Names of other table options met here are taken as values.
    for (++i_; i_ < words_.size(); ++i_) {
      const std::string& w = words_[i_];
      const Option* standard = literal ? nullptr : Find(w);
      if (!literal && w == "--")
        literal = true;
      else if (standard == &HelpOption() || standard == &VersionOption())
        Stop(*standard);
      else
        values.push_back(w);
    }
    if (values.empty()) Fail(o.name + " needs one or more " + o.plural);
    // Values are stored after the whole line has been scanned, in the order given with an inline
    // one first. A refused value does not keep the later ones from being stored.
    for (const std::string& v : values) Value(o, v);
  }

  const std::vector<Option>& options_;
  const std::vector<std::string>& words_;
  // The position shared by Read, Word and Rest; each moves it past the words it uses up.
  size_t i_ = 0;
  Parsed p_;
};

}  // namespace

Parsed Parse(const std::vector<Option>& options, const std::vector<std::string>& words) {
  return Reader(options, words).Read();
}

std::string Help(const Command& c, const std::vector<Option>& options) {
  constexpr size_t kWidth = 80, kColumn = 22;
  std::string out = "usage: ";
  for (size_t start = 0; start < c.usage.size();) {  // forms after the first line up under it
    size_t end = c.usage.find('\n', start);
    if (end == std::string::npos) end = c.usage.size();
    // The seven spaces match the length of "usage: ", which puts further forms under the first.
    out += (start == 0 ? "" : "       ") + c.usage.substr(start, end - start) + "\n";
    start = end + 1;
  }
  out += Paragraphs(c.about, kWidth);
  // A table whose first row has no heading gets this general one; otherwise the rows' own headings
  // are used.
  if (options.empty() || options.front().section.empty()) out += "\noptions:\n";
  for (const Option* o : WithStandard(options)) {
    if (!o->section.empty()) out += "\n" + o->section + ":\n";
    std::string head = "  " + Heading(*o);
    // Keeps at least two spaces before the help text. A head of up to 20 characters is padded to
    // column 22; a longer one takes its own line and the help starts on the next.
    if (head.size() + 2 > kColumn) {
      out += head + "\n" + std::string(kColumn, ' ');
    } else {
      out += head + std::string(kColumn - head.size(), ' ');
    }
    // Both branches above leave the line filled to kColumn, hence the same value for the indent
    // and the columns already used.
    out += Wrap(HelpOf(*o), kColumn, kWidth, kColumn);
  }
  if (!c.after.empty()) out += "\n" + Paragraphs(c.after, kWidth);
  return out;
}

std::string ManList(const std::vector<Option>& options) {
  std::string out;
  for (const Option* o : WithStandard(options)) {
    if (!o->section.empty()) out += ".SS \"" + Roff(Sentence(o->section)) + "\"\n";
    // In the roff man macros, .TP takes the next line as the tag and what follows as its indented
    // text, so the names and the help must each stay on their own line, in this order.
    out += ".TP\n";
    std::string names = "\\fB" + Roff(o->name) + "\\fR";
    if (!o->alias.empty()) names += ", \\fB" + Roff(o->alias) + "\\fR";
    if (!o->arg.empty()) names += " \\fI" + Roff(o->arg) + "\\fR";
    out += names + "\n";
    std::string help = Sentence(HelpOf(*o));
    if (!help.empty() && help.back() != '.') help += '.';
    out += Roff(help) + "\n";
  }
  return out;
}

std::string Explained(const Command& c, const std::string& error) {
  // Messages quote what was given; whatever part quoted it, odd bytes are shown, not sent.
  const std::string shown = Printable(error);
  // Tests for a prefix that Reader::Word writes. Rewording the message there without changing it
  // here would lose the pointer to --help.
  return error.rfind("unknown option", 0) == 0 ? shown + " (" + c.name + " --help lists them)" : shown;
}

// A help or version request outranks an error: "--bogus --help" prints the help and gives 0.
// Errors go to stderr, so stdout stays free of them.
std::optional<int> Finish(const Command& c, const std::vector<Option>& options, const Parsed& p) {
  if (p.stop == Parsed::Stop::Help) {
    std::fputs(Help(c, options).c_str(), stdout);
    return 0;
  }
  if (p.stop == Parsed::Stop::Version) return PrintVersion();
  if (!p.error.empty()) {
    std::fprintf(stderr, "cubefall: %s\n", Explained(c, p.error).c_str());
    return kExitBadInput;
  }
  return std::nullopt;
}

std::string Quote(const std::string& text) { return "'" + Printable(text) + "'"; }

// Valid UTF-8 is copied whole and other bytes are written out in hex: 0x1B becomes "\x1b". Its
// output passes through unchanged a second time, so Explained can apply it to messages that
// already contain quoted values.
std::string Printable(const std::string& text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = Utf8Length(text, i);
    if (n == 0 || c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      // Steps over just the one bad byte, so valid text right after it is still recognised.
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace app::cli
