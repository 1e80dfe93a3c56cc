/*
 * Folds a stream of trace records into one outcome per attempt and renders the result as a text
 * table or JSON. Consume does the gathering and must see the records in the order they happened,
 * because boss lives are differences between record times and the stored grades carry over from
 * one attempt to the next. Sum derives the totals afresh whenever Text or ToJson is called, so
 * both can also be used midway.
 */
#include "app/sim/run_summary.h"

#include <algorithm>

#include "app/sim/text_format.h"

namespace app::sim {

eng::Json ToJson(const LevelOutcome& l) {
  return {{"level", l.level}, {"result", l.result}, {"stage", l.stage}, {"waves", l.waves},
          {"score", l.score}, {"coins", l.coins}, {"time", l.time}};
}

eng::Json CampaignJson(const LevelOutcome& l) {
  // Built on the plain form, so a field added there appears in the campaign's records too.
  eng::Json j = ToJson(l);
  eng::Json bosses = eng::Json::array();
  for (const LevelOutcome::Boss& b : l.bosses) bosses.push_back({{"life", b.life}, {"waves", b.waves}, {"killed", b.killed}});
  j["offers"] = l.offers;
  j["coins_before"] = l.coinsBefore;
  // Told apart by position only: damage first, then speed.
  j["grades"] = {l.damageGrade, l.speedGrade};
  j["bosses"] = bosses;
  return j;
}

void RunSummary::Consume(const TraceRecord& r) {
  // The grades stored are tracked across attempts: the next menu shows them.
  if (r.event == "save" && r.fields.contains("json") && r.fields["json"].is_string()) {
    // The save arrives as JSON text inside a string field, so it is parsed again here. Both grades
    // must be whole numbers, or neither is taken.
    eng::Json rec = eng::ParseJsonOrDiscarded(r.fields["json"].get<std::string>());
    if (rec.is_object() && rec.contains("DamageGrade") && rec["DamageGrade"].is_number_integer() &&
        rec.contains("SpawnRateGrade") && rec["SpawnRateGrade"].is_number_integer()) {
      damageGrade_ = rec["DamageGrade"].get<int>();
      speedGrade_ = rec["SpawnRateGrade"].get<int>();
    }
  }
  // This check comes after the grades on purpose: a save outside the counted attempts still
  // updates them.
  if (r.level < 1 || r.level > limit_) return;
  // The record's level is the attempt's number from 1 and picks the slot; the level played is read
  // from the fields and may repeat after a loss. Skipped numbers get default, unfinished slots.
  if (static_cast<int>(levels_.size()) < r.level) levels_.resize(static_cast<size_t>(r.level));
  LevelOutcome& l = levels_[static_cast<size_t>(r.level - 1)];
  const eng::Json& f = r.fields;
  // A missing or non-numeric field gives the fallback, usually the value already held, so a sparse
  // record erases nothing.
  auto num = [&](const char* k, int64_t fallback) {
    return f.contains(k) && f[k].is_number() ? f[k].get<int64_t>() : fallback;
  };
  if (r.event == "menu") {
    l.level = static_cast<int>(num("level", l.level));
    l.coins = num("coins", l.coins);
    l.coinsBefore = l.coins;
    l.damageGrade = damageGrade_;
    l.speedGrade = speedGrade_;
    bossSince_ = -1;
  } else if (r.event == "wave") {
    l.waves = static_cast<int>(num("n", l.waves));
  } else if (r.event == "boss_kill") {
    l.stage = static_cast<int>(num("stage", l.stage));
    // A boss that came at 40 seconds and dies at 65.5 is stored with a life of 25.5. Without a
    // boss record before it, a kill only sets the stage.
    if (bossSince_ >= 0) l.bosses.push_back({r.time - bossSince_, bossWaves_, true});
    bossSince_ = -1;
  } else if (r.event == "end" && l.result == "unfinished") {
    l.result = f.value("result", "unfinished");
    l.level = static_cast<int>(num("level", l.level));
    l.score = num("score", 0);
    l.time = r.time;
    // A win's last boss dies in this same frame (its kill follows); a loss leaves it alive.
    if (l.result != "win" && bossSince_ >= 0) l.bosses.push_back({r.time - bossSince_, bossWaves_, false});
    // On a win the start time stays set, so the kill that follows can still store the boss.
    if (l.result != "win") bossSince_ = -1;
  } else if (r.event == "offer") {
    if (l.result == "unfinished") l.offers.push_back(r.time);
  } else if (r.event == "boss") {
    bossSince_ = r.time;
    bossWaves_ = 0;
  } else if (r.event == "spawn" && bossSince_ >= 0 && f.value("type", "") == "Boss") {
    ++bossWaves_;
  } else if (r.event == "save" && f.contains("json") && f["json"].is_string()) {
    eng::Json rec = eng::ParseJsonOrDiscarded(f["json"].get<std::string>());
    // This also runs after the attempt has ended, so coins saved then still count towards it.
    if (rec.is_object() && rec.contains("Coins") && rec["Coins"].is_number()) l.coins = rec["Coins"].get<int64_t>();
  }
  // The clock follows the records until the end fixes it, so an attempt cut short keeps the time
  // of its last record.
  if (l.result == "unfinished") l.time = r.time;
}

int RunSummary::Ended() const {
  return static_cast<int>(std::count_if(levels_.begin(), levels_.end(),
                                        [](const LevelOutcome& l) { return l.result != "unfinished"; }));
}

RunSummary::Totals RunSummary::Sum() const {
  Totals t;
  for (const LevelOutcome& l : levels_) {
    t.score += l.score;
    t.time += l.time;
    t.won += l.result == "win";
    t.lost += l.result == "lose";
  }
  // Coins are a running balance, so the total is the last attempt's figure and not a sum.
  t.coins = levels_.empty() ? 0 : levels_.back().coins;
  return t;
}

std::string RunSummary::Text() const {
  // Text longer than its column is kept whole and shifts the rest of the row. The widths below
  // must match the header's.
  auto pad = [](std::string s, size_t w, bool right) {
    if (s.size() >= w) return s;
    return right ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
  };
  std::string out = "level  result      stage  waves       score       coins        time\n";
  for (const LevelOutcome& l : levels_)
    out += pad(std::to_string(l.level), 5, true) + "  " + pad(l.result, 10, false) + "  " +
           pad(std::to_string(l.stage), 5, true) + "  " + pad(std::to_string(l.waves), 5, true) + "  " +
           pad(std::to_string(l.score), 10, true) + "  " + pad(std::to_string(l.coins), 10, true) + "  " +
           pad(Clock(l.time), 10, true) + "\n";
  Totals t = Sum();
  out += "total: " + std::to_string(levels_.size()) + (levels_.size() == 1 ? " level, " : " levels, ") +
         std::to_string(t.won) + " won, " + std::to_string(t.lost) + " lost, score " + std::to_string(t.score) +
         ", coins " + std::to_string(t.coins) + ", time of play " + Clock(t.time) + "\n";
  return out;
}

eng::Json RunSummary::ToJson() const {
  eng::Json list = eng::Json::array();
  // The qualified name is needed, as the member of the same name hides the free function here.
  for (const LevelOutcome& l : levels_) list.push_back(app::sim::ToJson(l));
  Totals t = Sum();
  eng::Json j = eng::Json::object();
  j["levels"] = list;
  j["totals"] = {{"levels", levels_.size()}, {"won", t.won},     {"lost", t.lost},
                 {"score", t.score},         {"coins", t.coins}, {"time", TraceWriter::Millis(t.time)}};
  return j;
}

}  // namespace app::sim
