#include "scenes/game_data.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "enemies/cube_kinds.h"
#include "platform/engine.h"
#include "scenes/data_reader.h"

namespace game {

namespace {

// Sizes of a pattern or the boss: rows, cells in a row, cubes listed one by one.
constexpr size_t kMaxRows = 64, kMaxRowWidth = 64, kMaxListedCubes = kMaxRows * kMaxRowWidth;
constexpr float kMaxCubePlace = 100.f;  // cube places, in cube sizes from the pattern's origin

// The kinds' letters or names as a message lists them: "G, Y, R" or "\"Green\", \"Yellow\" or \"Red\"".
std::string KindsList(bool letters) {
  const auto kinds = CubeKinds();
  std::string out;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) out += letters ? ", " : i + 1 == kinds.size() ? " or " : ", ";
    out += letters ? std::string(1, kinds[i].letter) : "\"" + std::string(kinds[i].name) + "\"";
  }
  return out;
}

EnemyBaseColor ColorFromName(const DataReader& r, const eng::Json& obj, const std::string& path) {
  std::string s = r.String(obj, "BaseColor", path);
  if (const CubeKind* k = KindByName(s)) return k->color;
  r.Fail(DataReader::Join(path, "BaseColor"), "expected " + KindsList(false) + ", is \"" + s + "\"");
}

// Cubes drawn as rows of letters, top row first: a kind's letter (G, Y, R) a cube of that kind,
// '.' or ' ' none.
// Columns are one cube apart and centred on x = 0. `centreRows` puts y = 0 in the middle of the
// rows (the boss); otherwise y = 0 is the bottom row (waves: the spawn line).
std::vector<EnemyData> ReadRows(const DataReader& r, const eng::Json& obj, const std::string& path, bool centreRows) {
  const auto& rows = r.Array(obj, "rows", 1, path, kMaxRows);
  size_t width = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string p = DataReader::Join(path, "rows") + "[" + std::to_string(i) + "]";
    if (!rows[i].is_string()) r.Fail(p, "expected text");
    const std::string row = rows[i].get<std::string>();
    for (char c : row)
      if (c != '.' && c != ' ' && !KindByLetter(c))
        r.Fail(p, std::string("unknown cell '") + c + "' (use " + KindsList(true) + ", or '.' for a gap)");
    if (row.size() > kMaxRowWidth) r.Fail(p, "at most " + std::to_string(kMaxRowWidth) + " cells in a row, has " + std::to_string(row.size()));
    width = std::max(width, row.size());
  }
  std::vector<EnemyData> cubes;
  const float h = static_cast<float>(rows.size());
  const float w = static_cast<float>(width);
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string row = rows[i].get<std::string>();
    for (size_t c = 0; c < row.size(); ++c) {
      if (row[c] == '.' || row[c] == ' ') continue;
      EnemyData e;
      e.X = static_cast<float>(c) - (w - 1) * 0.5f;
      float fromBottom = h - 1 - static_cast<float>(i);
      e.Y = centreRows ? fromBottom - (h - 1) * 0.5f : fromBottom;
      e.BaseColor = KindByLetter(row[c])->color;
      cubes.push_back(e);
    }
  }
  return cubes;
}

// Cubes listed one by one, as the records they become: {"X":..,"Y":..,"BaseColor":"Green"}.
std::vector<EnemyData> ReadCubeList(const DataReader& r, const eng::Json& obj, const std::string& path) {
  const auto& list = r.Array(obj, "cubes", 0, path, kMaxListedCubes);
  std::vector<EnemyData> cubes;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string p = DataReader::Join(path, "cubes") + "[" + std::to_string(i) + "]";
    EnemyData e;
    e.X = r.FloatIn(list[i], "X", -kMaxCubePlace, kMaxCubePlace, p);
    e.Y = r.FloatIn(list[i], "Y", -kMaxCubePlace, kMaxCubePlace, p);
    e.BaseColor = ColorFromName(r, list[i], p);
    cubes.push_back(e);
  }
  return cubes;
}

std::vector<EnemyData> ReadCubes(const DataReader& r, const eng::Json& obj, const std::string& path, bool centreRows) {
  bool hasRows = obj.is_object() && obj.contains("rows");
  bool hasList = obj.is_object() && obj.contains("cubes");
  if (hasRows && hasList) r.Fail(path.empty() ? "rows" : path, "give either \"rows\" or \"cubes\", not both");
  if (hasList) return ReadCubeList(r, obj, path);
  return ReadRows(r, obj, path, centreRows);
}

EnemyPatternData ReadPatternSet(const std::filesystem::path& file) {
  DataReader r(file);
  EnemyPatternData set;
  const auto& list = r.Array(r.root(), "patterns", 1, "", 1000);
  for (size_t i = 0; i < list.size(); ++i) {
    std::string p = "patterns[" + std::to_string(i) + "]";
    if (!list[i].is_object()) r.Fail(p, "expected an object");
    Pattern pattern;
    pattern.Position = ReadCubes(r, list[i], p, false);
    set.Patterns.push_back(std::move(pattern));
  }
  return set;
}

std::filesystem::path FileField(const DataReader& r, const eng::Json& obj, const std::string& name,
                                const std::string& path, const std::filesystem::path& dir) {
  std::string rel = r.String(obj, name, path);
  if (rel.empty()) r.Fail(DataReader::Join(path, name), "expected a file name");
  // A data folder is a whole: its files name only files inside it.
  std::filesystem::path p(rel);
  bool inside = p.is_relative() && !p.has_root_name();
  for (const auto& part : p) inside = inside && part != "..";
  if (!inside) r.Fail(DataReader::Join(path, name), "must name a file inside the data folder, is \"" + rel + "\"");
  return dir / p;
}

}  // namespace

namespace {

// The level flow: the wave rhythm and each stage's bonus points.
void ReadLevelFlow(const DataReader& r, GameData& d) {
  const auto& level = r.Object(r.root(), "level");
  d.wavePeriod = r.FloatIn(level, "wavePeriod", 0.05f, 600.f, "level");
  d.waveTotal = r.IntIn(level, "waveTotal", 1, 100000, "level");
  d.bossWaveDelay = r.IntIn(level, "bossWaveDelay", 0, 100000, "level");
  // A stage may have no bonus points; how many it may have is checked against the markers below.
  const auto& stages = r.Array(level, "bonusPoints", 3, "level", 1000);
  for (size_t s = 0; s < stages.size(); ++s) {
    std::string p = "level.bonusPoints[" + std::to_string(s) + "]";
    if (!stages[s].is_array()) r.Fail(p, "expected a list of fractions");
    BonusPositionData stage;
    for (size_t i = 0; i < stages[s].size(); ++i) {
      std::string pi = p + "[" + std::to_string(i) + "]";
      float f = r.CheckFloat(stages[s][i], pi, 0.f, 1.f);
      if (!stage.Positions.empty() && !(f > stage.Positions.back()))
        r.Fail(pi, "bonus points must be in ascending order");
      stage.Positions.push_back(f);
    }
    d.bonusPositions.push_back(std::move(stage));
  }
}

// The cubes: their speed, size and colours, the burst at their death, and the pattern files.
void ReadEnemies(const DataReader& r, GameData& d, const std::filesystem::path& dataDir) {
  const auto& enemies = r.Object(r.root(), "enemies");
  d.enemySpeed = r.FloatIn(enemies, "speed", 0.01f, 100.f, "enemies");
  d.cubeSize = r.FloatIn(enemies, "cubeSize", 0.1f, 10.f, "enemies");
  d.cubeFill = r.FloatIn(enemies, "cubeFill", 0.1f, 1.f, "enemies");
  const auto& keys = r.Array(enemies, "gradient", 1, "enemies", 64);
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string p = "enemies.gradient[" + std::to_string(i) + "]";
    float t = r.FloatIn(keys[i], "time", 0.f, 1.f, p);
    if (!d.gradient.keys.empty() && !(t > d.gradient.keys.back().time)) r.Fail(p + ".time", "gradient keys must be in ascending order");
    d.gradient.keys.push_back({t, r.Color(keys[i], "color", p)});
  }
  const auto& particle = r.Object(enemies, "deathParticle", "enemies");
  const std::string pp = "enemies.deathParticle";
  d.deathParticle.count = r.IntIn(particle, "count", 1, 200, pp);
  d.deathParticle.lifetime = r.FloatIn(particle, "lifetime", 0.01f, 10.f, pp);
  d.deathParticle.speed = r.FloatIn(particle, "speed", 0.f, 100.f, pp);
  d.deathParticle.size = r.FloatIn(particle, "size", 0.01f, 10.f, pp);
  d.deathParticle.drag = r.FloatIn(particle, "drag", 0.f, 100.f, pp);
  const auto& patterns = r.Object(enemies, "patterns", "enemies");
  d.easyPatterns = ReadPatternSet(FileField(r, patterns, "easy", "enemies.patterns", dataDir));
  d.normalPatterns = ReadPatternSet(FileField(r, patterns, "normal", "enemies.patterns", dataDir));
  d.bossPatterns = ReadPatternSet(FileField(r, patterns, "boss", "enemies.patterns", dataDir));
}

void ReadBoss(const DataReader& r, GameData& d, const std::filesystem::path& dataDir) {
  const auto& boss = r.Object(r.root(), "boss");
  d.boss.speed = r.FloatIn(boss, "speed", 0.01f, 100.f, "boss");
  DataReader br(FileField(r, boss, "layout", "boss", dataDir));
  d.boss.cubes = ReadCubes(br, br.root(), "", true);
  if (d.boss.cubes.empty()) br.Fail("rows", "the boss needs at least one cube");
}

void ReadCamera(const DataReader& r, GameData& d) {
  const auto& camera = r.Object(r.root(), "camera");
  d.cameraDuration = r.FloatIn(camera, "duration", 0.01f, 10.f, "camera");
  // Sizes on the reference screen: 50 shows about 50 cubes across, far more than a wave fills.
  d.easySize = r.FloatIn(camera, "easySize", 1.f, 50.f, "camera");
  d.normalSize = r.FloatIn(camera, "normalSize", 1.f, 50.f, "camera");
  d.bossSize = r.FloatIn(camera, "bossSize", 1.f, 50.f, "camera");
  d.cameraStartSize = r.FloatIn(camera, "startSize", 1.f, 50.f, "camera");
}

// The walls, checked against the camera's sizes and the boss's speed read before them.
void ReadWalls(const DataReader& r, GameData& d) {
  const auto& walls = r.Object(r.root(), "walls");
  d.killWallThickness = r.FloatIn(walls, "killThickness", 0.01f, 100.f, "walls");
  d.bounceWallThickness = r.FloatIn(walls, "bounceThickness", 0.01f, 10.f, "walls");
  d.wallLength = r.FloatIn(walls, "length", 4.f, 1000.f, "walls");
  d.bounceWallColor = r.Color(walls, "bounceColor", "walls");
  // The walls must span the widest and tallest view the camera will show.
  float widest = std::max({d.easySize, d.normalSize, d.bossSize, d.cameraStartSize});
  if (d.wallLength < widest * 4.f)
    r.Fail("walls.length", "must be at least four times the largest camera size (" + std::to_string(widest * 4.f) + ")");
  // A bouncing boss turns only on meeting a bounce wall: its step in the longest frame must be
  // shorter than the wall's thickness plus one cube, or it can pass through and never return.
  float bossStepLimit = (d.bounceWallThickness + d.cubeSize) / eng::kMaxFrameTime;
  if (!(d.boss.speed < bossStepLimit))
    r.Fail("boss.speed", "must be below " + std::to_string(bossStepLimit) +
                             " (walls.bounceThickness plus enemies.cubeSize, per longest frame of 1/3 s), is " +
                             std::to_string(d.boss.speed));
}

// Everything level.json holds, from `r`'s document; pattern and boss files are read from dataDir.
void ReadLevelFile(const DataReader& r, GameData& d, const std::filesystem::path& dataDir) {
  ReadLevelFlow(r, d);
  ReadEnemies(r, d, dataDir);
  ReadBoss(r, d, dataDir);
  ReadCamera(r, d);
  ReadWalls(r, d);
}

// The checks that set level.json against player.json.
void CheckAgainstPlayer(const DataReader& r, const GameData& d) {
  // Bullets have no time limit: one that crossed a kill wall within a frame would fly for ever.
  float needed = d.player.bulletSpeed * eng::kMaxFrameTime;
  if (d.killWallThickness < needed)
    r.Fail("walls.killThickness", "must be at least the bullet speed times the longest frame (" +
                                      std::to_string(needed) + "), is " + std::to_string(d.killWallThickness));
  if (d.player.bonusMarkerCount > 0)
    for (size_t s = 0; s < d.bonusPositions.size(); ++s)
      if (d.bonusPositions[s].Positions.size() > static_cast<size_t>(d.player.bonusMarkerCount))
        r.Fail("level.bonusPoints[" + std::to_string(s) + "]",
               "more bonus points than the progress bar has markers (" + std::to_string(d.player.bonusMarkerCount) + ")");
}

constexpr int kLastLevel = 1000000;  // far beyond any player's progress; the saturating counter stops there

std::string LevelsText(int from, int to) {
  if (to >= kLastLevel) return "levels " + std::to_string(from) + " on";
  if (from == to) return "level " + std::to_string(from);
  return "levels " + std::to_string(from) + "-" + std::to_string(to);
}

// A curve entry names only fields that level.json has; an object replaces fields one by one, any
// other value (a number, a list) replaces the base's whole.
void CheckCurveFields(const DataReader& r, const eng::Json& entry, const eng::Json& base, const std::string& path) {
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string field = path + "." + it.key();
    if (!base.contains(it.key()))
      r.Fail(field, "level.json has no such field; a curve entry changes the fields the level data has");
    const eng::Json& was = base.at(it.key());
    if (was.is_object()) {
      if (!it.value().is_object()) r.Fail(field, "expected an object, as in the base level data");
      CheckCurveFields(r, it.value(), was, field);
    }
  }
}

void MergeInto(eng::Json& into, const eng::Json& changes) {
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (it.value().is_object() && into.contains(it.key()) && into.at(it.key()).is_object())
      MergeInto(into[it.key()], it.value());
    else
      into[it.key()] = it.value();
  }
}

struct CurveEntry {
  int from = 1, to = kLastLevel;
  eng::Json changes = eng::Json::object();
};

// "curve": entries of {"from": N, "to": M (optional: every level from N on), "about": text,
// and any fields of level.json with the values those levels play}. Every entry that holds a
// level is laid over the base in list order, so a later entry refines an earlier one.
void ReadCurve(const DataReader& r, GameData& d, const std::filesystem::path& dataDir) {
  const auto& list = r.Array(r.root(), "curve", 0, "", 1000);
  eng::Json base = r.root();
  base.erase("curve");
  std::vector<CurveEntry> entries;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string p = "curve[" + std::to_string(i) + "]";
    if (!list[i].is_object()) r.Fail(p, "expected an object");
    CurveEntry e;
    e.from = r.IntIn(list[i], "from", 1, kLastLevel, p);
    if (list[i].contains("to")) e.to = r.IntIn(list[i], "to", e.from, kLastLevel, p);
    if (list[i].contains("about")) r.String(list[i], "about", p);
    for (auto it = list[i].begin(); it != list[i].end(); ++it)
      if (it.key() != "from" && it.key() != "to" && it.key() != "about") e.changes[it.key()] = it.value();
    CheckCurveFields(r, e.changes, base, p);
    entries.push_back(std::move(e));
  }
  // The levels split where an entry begins or ends; each piece plays one merged document.
  std::vector<int> starts = {1};
  for (const CurveEntry& e : entries) {
    starts.push_back(e.from);
    if (e.to < kLastLevel) starts.push_back(e.to + 1);
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  for (size_t k = 0; k < starts.size(); ++k) {
    const int from = starts[k], to = k + 1 < starts.size() ? starts[k + 1] - 1 : kLastLevel;
    eng::Json merged = base;
    std::string which;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].from > from || entries[i].to < from) continue;
      MergeInto(merged, entries[i].changes);
      which += (which.empty() ? "curve[" : ", curve[") + std::to_string(i) + "]";
    }
    if (which.empty()) continue;
    DataReader mr(r.file(), std::move(merged), LevelsText(from, to) + " (" + which + ")");
    auto level = std::make_shared<GameData>();
    level->dataDir = dataDir;
    level->player = d.player;
    ReadLevelFile(mr, *level, dataDir);
    CheckAgainstPlayer(mr, *level);
    d.curve.push_back({from, to, std::move(level)});
  }
}

}  // namespace

const GameData& GameData::ForLevel(int level) const {
  for (const LevelSegment& s : curve)
    if (level >= s.from && level <= s.to) return *s.data;
  return *this;
}

GameData LoadGameData(const std::filesystem::path& dataDir) {
  GameData d;
  d.dataDir = dataDir;
  DataReader r(dataDir / "level.json");
  ReadLevelFile(r, d, dataDir);
  d.player = LoadPlayerData(dataDir);
  CheckAgainstPlayer(r, d);
  if (r.root().contains("curve")) ReadCurve(r, d, dataDir);
  return d;
}

}  // namespace game
