/*
 * Collects a run's trace records and field samples into one entry per level, then draws the
 * entries as stacked SVG panels. Consume and Sample both find their entry through At, which adds
 * entries on demand, and both stretch the newest wave band until an "end" record with a result
 * closes the level. Samples therefore widen a band only after the wave record that opened it has
 * been consumed. Svg changes nothing: it lays out the legend, then gives each entry a PanelFrame
 * that the drawing helpers share, so bands, curves, ticks and marks line up in time.
 */
#include "app/sim/pacing_plot.h"

#include <algorithm>
#include <cmath>

#include "app/sim/text_format.h"

namespace app::sim {

// Takes the latest time known from any source, so an unfinished level still gets a full axis and
// nothing recorded lies past its right edge. 25 points reach 2.5 s, but a mark at 3 s makes it 3.
double LevelPacing::Duration() const {
  double t = std::max(endTime, static_cast<double>(points.size()) * kBucket);
  for (auto& b : bands) t = std::max(t, b.to);
  for (auto& m : marks) t = std::max(t, m.time);
  return t;
}

// Levels count from 1; one outside 1..limit_ gives null, which both callers drop. Asking for level
// 3 first also creates levels 1 and 2, which are then drawn as empty panels.
LevelPacing* PacingPlot::At(int level) {
  if (level < 1 || level > limit_) return nullptr;
  // Growing may move the entries, so a pointer from an earlier call must not be kept across this
  // one.
  if (static_cast<int>(levels_.size()) < level) levels_.resize(static_cast<size_t>(level));
  return &levels_[static_cast<size_t>(level - 1)];
}

void PacingPlot::Consume(const TraceRecord& r) {
  LevelPacing* l = At(r.level);
  if (!l) return;
  const eng::Json& f = r.fields;
  // Ends the newest band at this record's time, but never before its own start, so a band's width
  // cannot become negative.
  auto closeBand = [&] {
    if (!l->bands.empty()) l->bands.back().to = std::max(l->bands.back().from, r.time);
  };
  if (r.event == "menu") {
    l->level = f.value("level", l->level);
  } else if (r.event == "wave") {
    std::string type = f.value("type", "");
    // Successive waves of one type share a band: Easy at 0 s, Easy at 5 s and Boss at 12 s give
    // Easy 0 to 12 and Boss from 12.
    if (l->bands.empty() || l->bands.back().type != type) {
      closeBand();
      l->bands.push_back({r.time, r.time, type});
    }
  } else if (r.event == "bonus") {
    l->marks.push_back({r.time, "bonus", "bonus"});
  } else if (r.event == "boss") {
    l->marks.push_back({r.time, "boss", "boss"});
  } else if (r.event == "boss_kill") {
    l->marks.push_back({r.time, "boss_kill", "kill"});
  } else if (r.event == "end" && l->result.empty()) {
    // Once a result is stored, later "end" records no longer change the score, the end time or the
    // marks.
    l->result = f.value("result", "");
    l->score = f.value("score", int64_t{0});
    l->level = f.value("level", l->level);
    l->endTime = r.time;
    closeBand();
    l->marks.push_back({r.time, "end", l->result});
  }
  // Until the level has a result, any record for it shows that play went on this long, so the open
  // band follows.
  if (l->result.empty() && !l->bands.empty()) l->bands.back().to = std::max(l->bands.back().to, r.time);
}

// Keeps the highest of each value per bucket, each on its own, so a point can combine counts from
// different samples.
void PacingPlot::Sample(int level, double time, int cubes, int bullets, int64_t lifes) {
  LevelPacing* l = At(level);
  // Written as a negation so that NaN is refused along with negative times; neither could be
  // turned into an index.
  if (!l || !(time >= 0)) return;
  // Truncation picks the bucket: 0.25 s falls into bucket 2. Buckets skipped by the resize below
  // stay unseen.
  auto i = static_cast<size_t>(time / LevelPacing::kBucket);
  if (l->points.size() <= i) l->points.resize(i + 1);
  auto& p = l->points[i];
  p.seen = true;
  p.cubes = std::max(p.cubes, cubes);
  p.bullets = std::max(p.bullets, bullets);
  p.lifes = std::max(p.lifes, lifes);
  if (l->result.empty() && !l->bands.empty()) l->bands.back().to = std::max(l->bands.back().to, time);
}

namespace {

constexpr double kWidth = 1100;   // whole picture
constexpr double kLeft = 90;      // plot area inside a panel
constexpr double kRight = 30;
constexpr double kStrip = 80;     // height of one series' strip
constexpr double kStripGap = 10;
constexpr double kPanelTop = 58;  // title and mark labels above the strips
constexpr double kPanelBottom = 40;
constexpr double kPanelHeight = kPanelTop + 3 * kStrip + 2 * kStripGap + kPanelBottom;

struct Series {
  const char* name;
  const char* colour;
};
// The order must match how Strip picks a value by its index: cubes, bullets, lifes.
constexpr Series kSeries[3] = {{"live cubes", "#1f9bb5"}, {"live bullets", "#d99a00"}, {"lifes on field", "#d6336c"}};

std::string BandColour(const std::string& type) {
  if (type == "Easy") return "#e4f5e9";
  if (type == "Boss") return "#fbe2e2";
  return "#e6edf9";
}
std::string MarkColour(const std::string& kind) {
  if (kind == "bonus") return "#c99700";
  if (kind == "boss") return "#d9480f";
  if (kind == "boss_kill") return "#862e9c";
  return "#212529";
}

// A tick step (seconds) that gives at most about ten ticks.
double TickStep(double duration) {
  // Steps run upward, so the first that fits is the finest: for 95 s, 5 would give 19 intervals
  // and 10 gives 9.5, so 10 is taken.
  for (double s : {1., 2., 5., 10., 15., 30., 60., 120., 300., 600., 900., 1800., 3600.})
    if (duration / s <= 10) return s;
  // Past ten hours the step doubles, so the tick count stays bounded for any duration.
  double s = 7200;
  while (duration / s > 10 && std::isfinite(s)) s *= 2;
  return s;
}

// Minutes do not roll over into hours: 3725 s reads 62:05.
std::string TickLabel(double t) {
  long s = std::lround(t);
  return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

// A level's panel: where its strips stand and how its time maps across them.
struct PanelFrame {
  // The declaration order matters: members are initialised in this order, and stripsBottom is
  // computed from stripsTop. The duration is held to at least 1 s, so X never divides by zero for
  // an empty level.
  double top, plotW, duration, stripsTop, stripsBottom;
  PanelFrame(const LevelPacing& l, double panelTop)
      : top(panelTop), plotW(kWidth - kLeft - kRight), duration(std::max(l.Duration(), 1.0)),
        stripsTop(panelTop + kPanelTop), stripsBottom(stripsTop + 3 * kStrip + 2 * kStripGap) {}
  // With 980 units of plot and a 200 s level, 50 s lands at 90 + 245 = 335.
  double X(double t) const { return kLeft + plotW * std::clamp(t / duration, 0.0, 1.0); }
};

std::string PanelTitle(const LevelPacing& l, int index, const PanelFrame& f) {
  std::string title = "Run level " + std::to_string(index) + ": level " + std::to_string(l.level);
  if (!l.result.empty())
    title += ", " + l.result + ", score " + std::to_string(l.score) + ", " + Clock(l.endTime) + " of play";
  else
    title += ", unfinished";
  return "<text x=\"" + Fixed(kLeft, 1) + "\" y=\"" + Fixed(f.top + 22, 1) + "\" class=\"title\">" + XmlEscape(title) +
         "</text>\n";
}

// Wave-type bands behind all three strips.
std::string Bands(const LevelPacing& l, const PanelFrame& f) {
  std::string o;
  const double stripsTop = f.stripsTop, stripsBottom = f.stripsBottom;
  for (auto& b : l.bands) {
    double x0 = f.X(b.from), x1 = f.X(b.to);
    // A narrower band would be printed with a width of 0.0 at one decimal.
    if (x1 - x0 < 0.05) continue;
    o += "<rect x=\"" + Fixed(x0, 1) + "\" y=\"" + Fixed(stripsTop, 1) + "\" width=\"" + Fixed(x1 - x0, 1) +
         "\" height=\"" + Fixed(stripsBottom - stripsTop, 1) + "\" fill=\"" + BandColour(b.type) + "\"/>\n";
  }
  return o;
}

// Series s (cubes, bullets, lifes) as a step line in its strip, the most of the buckets that fall
// into each pixel column.
std::string Strip(const LevelPacing& l, int s, const PanelFrame& f) {
  std::string o;
  const double plotW = f.plotW, stripsTop = f.stripsTop;
  const int columns = static_cast<int>(plotW);
  double y0 = stripsTop + s * (kStrip + kStripGap), y1 = y0 + kStrip;
  // -1 marks a column without samples, which a true count of zero must not be confused with.
  std::vector<double> col(static_cast<size_t>(columns), -1);
  double maxV = 0;
  for (size_t i = 0; i < l.points.size(); ++i) {
    const auto& p = l.points[i];
    if (!p.seen) continue;
    double v = s == 0 ? p.cubes : s == 1 ? p.bullets : static_cast<double>(p.lifes);
    // At 196 s the 980 columns cover 0.2 s each, so two buckets share one and the higher wins. The
    // clamp keeps a time at the very end inside the last column.
    auto c = static_cast<size_t>(std::clamp((f.X(static_cast<double>(i) * LevelPacing::kBucket) - kLeft), 0.0,
                                            static_cast<double>(columns - 1)));
    col[c] = std::max(col[c], v);
    maxV = std::max(maxV, v);
  }
  // A series that stays at zero is drawn along the bottom instead of dividing zero by zero.
  double scale = maxV > 0 ? maxV : 1;
  o += "<rect x=\"" + Fixed(kLeft, 1) + "\" y=\"" + Fixed(y0, 1) + "\" width=\"" + Fixed(plotW, 1) +
       "\" height=\"" + Fixed(kStrip, 1) + "\" class=\"frame\"/>\n";
  o += "<text x=\"" + Fixed(kLeft - 8, 1) + "\" y=\"" + Fixed(y0 + 14, 1) + "\" class=\"axis\" text-anchor=\"end\">" +
       std::to_string(static_cast<int64_t>(maxV)) + "</text>\n";
  o += "<text x=\"" + Fixed(kLeft - 8, 1) + "\" y=\"" + Fixed(y1, 1) + "\" class=\"axis\" text-anchor=\"end\">0</text>\n";
  o += "<text x=\"" + Fixed(kLeft - 8, 1) + "\" y=\"" + Fixed(y0 + kStrip * 0.5 + 5, 1) +
       "\" class=\"series\" text-anchor=\"end\" fill=\"" + kSeries[s].colour + "\">" + kSeries[s].name +
       "</text>\n";
  std::string pts;
  double last = -1;
  for (int c = 0; c < columns; ++c) {
    if (col[static_cast<size_t>(c)] < 0) continue;
    double v = col[static_cast<size_t>(c)];
    // The 4 units held back keep the peak just below the frame's top edge.
    double y = y1 - (kStrip - 4) * v / scale;
    // Repeats the previous height at the new column before the jump, which also carries the last
    // value across columns without samples.
    if (last >= 0 && c > 0) pts += Fixed(kLeft + c, 1) + "," + Fixed(last, 1) + " ";  // step shape
    pts += Fixed(kLeft + c, 1) + "," + Fixed(y, 1) + " ";
    last = y;
  }
  if (!pts.empty()) {
    pts.pop_back();
    o += "<polyline points=\"" + pts + "\" fill=\"none\" stroke=\"" + kSeries[s].colour +
         "\" stroke-width=\"1.5\"/>\n";
  }
  return o;
}

std::string TimeAxis(const PanelFrame& f) {
  std::string o;
  const double duration = f.duration, stripsBottom = f.stripsBottom;
  double step = TickStep(duration);
  // The small allowance keeps the final tick when rounding leaves the duration a hair under a
  // multiple of the step.
  for (double t = 0; t <= duration + 1e-9; t += step) {
    double x = f.X(t);
    o += "<line x1=\"" + Fixed(x, 1) + "\" y1=\"" + Fixed(stripsBottom, 1) + "\" x2=\"" + Fixed(x, 1) + "\" y2=\"" +
         Fixed(stripsBottom + 5, 1) + "\" class=\"tick\"/>\n";
    o += "<text x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(stripsBottom + 18, 1) + "\" class=\"axis\" text-anchor=\"middle\">" +
         TickLabel(t) + "</text>\n";
  }
  return o;
}

// Marks over everything, labels staggered so that neighbours stay readable.
std::string Marks(const LevelPacing& l, const PanelFrame& f) {
  std::string o;
  const double stripsTop = f.stripsTop, stripsBottom = f.stripsBottom;
  int row = 0;
  double lastX = -1e9;
  for (auto& m : l.marks) {
    double x = f.X(m.time);
    // Marks closer than 40 units alternate between two rows: at x 100, 120 and 130 the rows are 0,
    // 1, 0. A wider gap returns to row 0.
    row = (x - lastX < 40) ? (row + 1) % 2 : 0;
    lastX = x;
    std::string c = MarkColour(m.kind);
    o += "<line x1=\"" + Fixed(x, 1) + "\" y1=\"" + Fixed(stripsTop - 4, 1) + "\" x2=\"" + Fixed(x, 1) + "\" y2=\"" +
         Fixed(stripsBottom, 1) + "\" stroke=\"" + c + "\" stroke-width=\"1.2\"" +
         (m.kind == "bonus" ? " stroke-dasharray=\"4 3\"" : "") + "/>\n";
    o += "<text x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(stripsTop - 8 - 12 * row, 1) +
         "\" class=\"mark\" text-anchor=\"middle\" fill=\"" + c + "\">" + XmlEscape(m.label) + "</text>\n";
  }
  return o;
}

std::string Panel(const LevelPacing& l, int index, double top) {
  const PanelFrame f(l, top);
  // SVG paints in document order, so the bands must come before the curves and the marks last.
  std::string o = PanelTitle(l, index, f) + Bands(l, f);
  for (int s = 0; s < 3; ++s) o += Strip(l, s, f);
  return o + TimeAxis(f) + Marks(l, f);
}

}  // namespace

std::string PacingPlot::Svg() const {
  const double legendH = 36;
  // A run without levels still gets one panel's height, for the message drawn in its place.
  const double height = legendH + kPanelHeight * static_cast<double>(std::max<size_t>(levels_.size(), 1));
  std::string o = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(kWidth, 0) + "\" height=\"" +
                  Fixed(height, 0) + "\" viewBox=\"0 0 " + Fixed(kWidth, 0) + " " + Fixed(height, 0) + "\">\n";
  o += "<style>text{font-family:DejaVu Sans,Verdana,sans-serif}.title{font-size:15px;font-weight:bold;fill:#212529}"
       ".axis{font-size:11px;fill:#495057}.series{font-size:11px;font-weight:bold}.mark{font-size:10px}"
       ".frame{fill:none;stroke:#adb5bd;stroke-width:1}.tick{stroke:#495057;stroke-width:1}</style>\n";
  o += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  // Legend of the bands and marks.
  double x = kLeft;
  auto swatch = [&](const std::string& fill, const std::string& label, bool line) {
    if (line)
      o += "<line x1=\"" + Fixed(x, 1) + "\" y1=\"12\" x2=\"" + Fixed(x, 1) + "\" y2=\"26\" stroke=\"" + fill +
           "\" stroke-width=\"2\"/>\n";
    else
      o += "<rect x=\"" + Fixed(x, 1) + "\" y=\"12\" width=\"14\" height=\"14\" fill=\"" + fill +
           "\" stroke=\"#adb5bd\"/>\n";
    o += "<text x=\"" + Fixed(x + 18, 1) + "\" y=\"24\" class=\"axis\">" + label + "</text>\n";
    // Text width is estimated at 7 units a character, as nothing here can measure it: "boss kill"
    // moves the next entry 30 + 63 = 93 units right.
    x += 30 + 7.0 * static_cast<double>(label.size());
  };
  swatch(BandColour("Easy"), "easy waves", false);
  swatch(BandColour("Normal"), "normal waves", false);
  swatch(BandColour("Boss"), "boss waves", false);
  swatch(MarkColour("bonus"), "bonus point", true);
  swatch(MarkColour("boss"), "boss spawn", true);
  swatch(MarkColour("boss_kill"), "boss kill", true);
  swatch(MarkColour("end"), "end", true);
  for (size_t i = 0; i < levels_.size(); ++i)
    o += Panel(levels_[i], static_cast<int>(i + 1), legendH + kPanelHeight * static_cast<double>(i));
  if (levels_.empty())
    o += "<text x=\"" + Fixed(kLeft, 1) + "\" y=\"" + Fixed(legendH + 40, 1) + "\" class=\"title\">no level was played</text>\n";
  o += "</svg>\n";
  return o;
}

}  // namespace app::sim
