/*
 * Turns PATH=VALUE texts into pairs of a path and a JSON value, and writes them into a copy of the
 * data folder. ParseOverride takes one text and ReadOverrideFile feeds it the lines of a file;
 * both fill `error` and return nullopt on bad input. WriteOverriddenData splits each path again
 * and relies on ParseOverride having accepted it. The game's loader runs once, after the last
 * value is written.
 */
#include "app/sim/data_overrides.h"

#include <fstream>
#include <sstream>

#include "app/decimal.h"
#include "platform/safe_file.h"
#include "scenes/data_error.h"
#include "scenes/game_data.h"

namespace app::sim {

namespace {

// "enemies.speed" -> {"enemies", "speed"}; "level.bonusPoints[0][1]" -> {"level", "bonusPoints", 0, 1}.
struct Step {
  std::string key;  // empty: an index
  size_t index = 0;
};

// Reads the path from left to right, one step a round. No name may be empty, which leaves an empty
// key free to mark an index.
std::optional<std::vector<Step>> Steps(const std::string& path) {
  std::vector<Step> steps;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '[') {
      size_t close = path.find(']', i);
      if (close == std::string::npos) return std::nullopt;
      auto n = ParseDecimal<size_t>(std::string_view(path).substr(i + 1, close - i - 1));
      if (!n) return std::nullopt;
      steps.push_back({"", *n});
      i = close + 1;
      if (i < path.size() && path[i] == '.') ++i;
      continue;
    }
    size_t end = path.find_first_of(".[", i);
    if (end == std::string::npos) end = path.size();
    // A leading dot or two in a row leave no name here: "a..b" is refused at its second dot.
    if (end == i) return std::nullopt;
    steps.push_back({path.substr(i, end - i), 0});
    i = end;
    if (i < path.size() && path[i] == '.') {
      ++i;
      if (i == path.size()) return std::nullopt;
    }
  }
  if (steps.empty()) return std::nullopt;
  return steps;
}

// An unreadable file and broken JSON both come back as a discarded value, so the caller needs only
// one test.
eng::Json ReadJson(const std::filesystem::path& file) {
  std::string text;
  if (!eng::ReadRegularFile(file, kMaxOverrideFile, text).ok) return eng::Json(eng::Json::value_t::discarded);
  return eng::ParseJsonOrDiscarded(text);
}

// The first byte that is not part of UTF-8 text, or npos. Every value ends up in JSON output,
// which holds UTF-8 only.
size_t FirstNonUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes. A continuation
    // byte such as 0x80 fits no case and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return i;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return i;
    // The bit tests let through pairs such as C0 80, which UTF-8 forbids, so the JSON writer has
    // the last word.
    try {
      (void)eng::JsonText(eng::Json(s.substr(i, n)));  // overlong forms and surrogates too
    } catch (const eng::Json::exception&) {
      return i;
    }
    i += n;
  }
  return std::string::npos;
}

}  // namespace

std::optional<DataOverride> ParseOverride(const std::string& text, std::string& error) {
  // Only the first '=' splits: "a=b=c" is path "a" with value "b=c".
  size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
    error = "--set needs PATH=VALUE, such as enemies.speed=2.2, not '" + text + "'";
    return std::nullopt;
  }
  if (size_t bad = FirstNonUtf8(text); bad != std::string::npos) {
    error = "--set needs UTF-8 text; byte " + std::to_string(bad + 1) + " of its PATH=VALUE is not";
    return std::nullopt;
  }
  DataOverride o;
  o.path = text.substr(0, eq);
  std::string value = text.substr(eq + 1);
  o.value = eng::ParseJsonOrDiscarded(value);
  if (o.value.is_discarded()) o.value = value;  // plain text, such as a colour
  // The steps are dropped here; the call only proves that the path can be split, which
  // WriteOverriddenData counts on.
  if (!Steps(o.path)) {
    error = "--set " + text + ": '" + o.path + "' is not a path such as enemies.speed or level.bonusPoints[0][1]";
    return std::nullopt;
  }
  return o;
}

std::optional<std::vector<DataOverride>> ReadOverrideFile(const std::filesystem::path& file, std::string& error) {
  std::string text;
  if (eng::FileRead r = eng::ReadRegularFile(file, kMaxOverrideFile, text); !r.ok) {
    error = "cannot read " + r.error;
    return std::nullopt;
  }
  std::istringstream in(text);
  std::vector<DataOverride> list;
  std::string line;
  // n also counts the skipped lines, so the number in an error matches the file as an editor shows
  // it.
  for (int n = 1; std::getline(in, line); ++n) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    auto o = ParseOverride(line.substr(start), error);
    if (!o) {
      error = file.string() + " line " + std::to_string(n) + ": " + error;
      return std::nullopt;
    }
    list.push_back(*o);
  }
  if (list.empty()) {
    error = file.string() + " holds no PATH=VALUE line";
    return std::nullopt;
  }
  return list;
}

std::string WriteOverriddenData(const std::filesystem::path& dataDir, const std::vector<DataOverride>& overrides,
                                const std::filesystem::path& into) {
  std::error_code ec;
  std::filesystem::copy(dataDir, into, std::filesystem::copy_options::recursive, ec);
  if (ec) return "cannot copy the level data from " + dataDir.string() + " (" + ec.message() + ")";
  for (const DataOverride& o : overrides) {
    // Dereferenced without a test: each override must have come through ParseOverride.
    std::vector<Step> steps = *Steps(o.path);
    std::string file = "level.json";
    // "player.turretPoints" becomes turretPoints in player.json, while a bare "player" is still
    // looked up in level.json.
    if (steps.size() > 1 && (steps[0].key == "player" || steps[0].key == "ui")) {
      file = steps[0].key + ".json";
      steps.erase(steps.begin());
    }
    // The file is read afresh for each override, so changes add up, and of two overrides of one
    // path the later wins.
    eng::Json doc = ReadJson(into / file);
    if (doc.is_discarded()) return "--set " + o.Text() + ": " + file + " is not valid JSON";
    eng::Json* at = &doc;
    for (const Step& s : steps) {
      // Checked before the lookup below, because operator[] on a mutable JSON object would add a
      // missing key, and a mistyped name would pass unnoticed.
      bool found = s.key.empty() ? at->is_array() && s.index < at->size() : at->is_object() && at->contains(s.key);
      if (!found) return "--set " + o.path + ": the level data has no value '" + o.path + "' (in " + file + ")";
      at = s.key.empty() ? &(*at)[s.index] : &(*at)[s.key];
    }
    *at = o.value;
    std::ofstream out(into / file, std::ios::binary | std::ios::trunc);
    out << eng::JsonText(doc, 2) << "\n";
    // The stream keeps an earlier failure, so this one test covers opening and writing as well as
    // flushing.
    if (!out.flush()) return "cannot write the varied level data in " + into.string();
  }
  // Loading waits for all the overrides, so values that are only valid together are not refused
  // halfway.
  try {
    game::LoadGameData(into);
  } catch (const game::DataError& e) {
    // The loader names the copy's file; name the files the designer knows instead.
    std::string m = e.what();
    const std::string prefix = into.string() + "/";
    if (m.rfind(prefix, 0) == 0) m = m.substr(prefix.size());
    std::string sets;
    for (const DataOverride& o : overrides) sets += (sets.empty() ? "" : ", ") + o.Text();
    return "the level data with --set " + sets + " is refused: " + m;
  }
  return "";
}

}  // namespace app::sim
