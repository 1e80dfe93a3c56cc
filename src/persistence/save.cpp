/*
 * Converts the record to JSON text and back. Reading starts from a new record and overwrites a
 * field only with a whole number in range, so a bad field costs only itself. Each rejection adds
 * an entry to problems, by which SaveManager decides whether to set the stored text aside.
 */
#include "persistence/save.h"

#include <limits>

#include "platform/json.h"

namespace game {

std::string Save::ToJsonText() const {
  eng::Json j = eng::Json::object();
  j["DamageGrade"] = DamageGrade;
  j["SpawnRateGrade"] = SpawnRateGrade;
  j["BestScore"] = BestScore;
  j["Coins"] = Coins;
  j["Level"] = Level;
  return eng::JsonText(j);
}

Save::ReadResult Save::FromJsonText(const std::string& text) {
  ReadResult out;
  eng::Json j;
  try {
    j = eng::ParseJson(text);
  } catch (const eng::Json::exception&) {
    out.problems.push_back("not valid JSON");
    return out;
  }
  if (!j.is_object()) {
    out.problems.push_back("not a JSON object");
    return out;
  }
  // A field that cannot be trusted takes its new-record value; the others are kept.
  auto read = [&](const char* name, int& field, int min) {
    auto it = j.find(name);
    if (it == j.end()) {
      out.problems.push_back(std::string(name) + " missing");
      return;
    }
    // A number written as 5.0 parses as floating point, so it is refused although its value is
    // whole.
    bool whole = it->is_number_integer();
    if (whole) {
      // Unsigned values above the int maximum become the int64 maximum, so a huge number fails the
      // range test below instead of turning negative in the cast.
      int64_t v = it->is_number_unsigned() ? (it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                                                  ? int64_t{std::numeric_limits<int64_t>::max()}
                                                  : static_cast<int64_t>(it->get<uint64_t>()))
                                            : it->get<int64_t>();
      if (v >= min && v <= std::numeric_limits<int>::max()) {
        field = static_cast<int>(v);
        return;
      }
      out.problems.push_back(std::string(name) + " out of range");
      return;
    }
    out.problems.push_back(std::string(name) + " not a whole number");
  };
  // The last argument is the lowest value accepted: a stored Level of 0 is reported as out of
  // range and stays 1.
  read("DamageGrade", out.record.DamageGrade, 1);
  read("SpawnRateGrade", out.record.SpawnRateGrade, 1);
  read("BestScore", out.record.BestScore, 0);
  read("Coins", out.record.Coins, 0);
  read("Level", out.record.Level, 1);
  return out;
}

}  // namespace game
