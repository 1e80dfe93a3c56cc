/*
 * Turns aggregated simulation results into self-contained HTML pages: inline SVG charts first,
 * then the same results as preformatted text. The small helpers each return a piece of markup,
 * which the callers append in painting order, so what comes later in the string covers what came
 * before. ReportHtml draws through Chart, which lays out the frame and ticks and hands each
 * level's column to a callback together with the value-to-height map. CampaignReportHtml lays out
 * its own SVG, because its curves share one frame but use two vertical scales.
 */
#include "app/sim/report.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "app/sim/text_format.h"

namespace app::sim {

namespace {

// The pacing chart's look: its fonts, frame, ticks and colours.
constexpr double kChartWidth = 1100, kChartLeft = 90, kChartRight = 30, kTop = 58, kPlotH = 260, kBottom = 50;
constexpr const char* kStyle =
    "text{font-family:DejaVu Sans,Verdana,sans-serif}.title{font-size:15px;font-weight:bold;fill:#212529}"
    ".axis{font-size:11px;fill:#495057}.series{font-size:11px;font-weight:bold}"
    ".frame{fill:none;stroke:#adb5bd;stroke-width:1}.tick{stroke:#495057;stroke-width:1}"
    ".grid{stroke:#e9ecef;stroke-width:1}";
constexpr const char* kRateColour = "#1f9bb5";   // win rate of an attempt
constexpr const char* kSeedsColour = "#862e9c";  // runs that won the level
constexpr const char* kWinColour = "#2b8a3e";
constexpr const char* kLoseColour = "#d6336c";
constexpr const char* kMedianColour = "#212529";
constexpr const char* kP90Colour = "#d99a00";

// Coordinates are pixels, so one decimal keeps a tenth of a pixel; a stroke width of 1.5 survives,
// a finer one such as 1.25 does not.
std::string Num(double v) { return Fixed(v, 1); }

std::string Text(double x, double y, const std::string& cls, const std::string& anchor, const std::string& s,
                 const std::string& fill = "") {
  // Only the shown string is escaped. Class, anchor and fill go into the markup as they are, so
  // they must be plain attribute values.
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" class=\"" + cls + "\" text-anchor=\"" + anchor + "\"" +
         (fill.empty() ? "" : " fill=\"" + fill + "\"") + ">" + XmlEscape(s) + "</text>\n";
}

std::string Line(double x0, double y0, double x1, double y1, const std::string& stroke, double width,
                 const std::string& extra = "") {
  // The extra attributes are pasted right behind a closing quote, so a caller's string has to
  // begin with a space.
  return "<line x1=\"" + Num(x0) + "\" y1=\"" + Num(y0) + "\" x2=\"" + Num(x1) + "\" y2=\"" + Num(y1) +
         "\" stroke=\"" + stroke + "\" stroke-width=\"" + Num(width) + "\"" + extra + "/>\n";
}

std::string Dot(double x, double y, double r, const std::string& fill, const std::string& extra = "") {
  return "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"" + Num(r) + "\" fill=\"" + fill + "\"" + extra +
         "/>\n";
}

using YMap = std::function<double(double)>;
using Column = std::function<std::string(const AttemptStats&, double x0, double width, const YMap& y)>;

// A chart with one column per level; `draw` fills a column, given how values map to heights.
std::string Chart(const std::string& title, const std::vector<AttemptStats>& levels, double maxV,
                  const std::function<std::string(double)>& tickLabel, double tickStep, const Column& draw,
                  const std::string& legend) {
  // With the constants above the picture is 58 + 260 + 50 = 368 high and the plot 1100 - 90 - 30 =
  // 980 wide.
  const double height = kTop + kPlotH + kBottom, plotW = kChartWidth - kChartLeft - kChartRight;
  const double y1 = kTop + kPlotH;
  std::string o = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(kChartWidth, 0) + "\" height=\"" +
                  Fixed(height, 0) + "\" viewBox=\"0 0 " + Fixed(kChartWidth, 0) + " " + Fixed(height, 0) + "\">\n";
  o += std::string("<style>") + kStyle + "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  o += Text(kChartLeft, 22, "title", "start", title);
  o += legend;
  // SVG heights grow downwards, so 0 lands on the bottom edge at 318 and maxV on the top edge at
  // 58; with maxV 1, a value of 0.2 lands at 318 - 52 = 266. The floor of 1e-9 avoids a division
  // by zero, and the clamp keeps values beyond the scale on the frame's edge.
  YMap Y = [&](double v) { return y1 - kPlotH * std::clamp(v / std::max(maxV, 1e-9), 0.0, 1.0); };
  // Rounding in the repeated sum could carry the last tick just past maxV, hence the small
  // allowance. The step must be above zero or the loop would not end.
  for (double v = 0; v <= maxV + 1e-9; v += tickStep) {
    o += Line(kChartLeft, Y(v), kChartLeft + plotW, Y(v), "#e9ecef", 1);
    o += Text(kChartLeft - 8, Y(v) + 4, "axis", "end", tickLabel(v));
  }
  o += "<rect x=\"" + Num(kChartLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(plotW) + "\" height=\"" + Num(kPlotH) +
       "\" class=\"frame\"/>\n";
  // An empty list counts as one column here, which avoids dividing by zero; the note below then
  // fills the plot.
  const double colW = plotW / static_cast<double>(std::max<size_t>(levels.size(), 1));
  for (size_t i = 0; i < levels.size(); ++i) {
    double x0 = kChartLeft + colW * static_cast<double>(i), xc = x0 + colW / 2;
    o += Line(xc, y1, xc, y1 + 5, "#495057", 1);
    o += Text(xc, y1 + 18, "axis", "middle", "level " + std::to_string(levels[i].key));
    o += Text(xc, y1 + 32, "axis", "middle", std::to_string(levels[i].won.n) + " tries");
    // The callback gets the column's left edge and width, not its centre, and places its marks as
    // shares of that width.
    o += draw(levels[i], x0, colW, Y);
  }
  if (levels.empty()) o += Text(kChartLeft + 10, kTop + 30, "title", "start", "no level was played");
  o += "</svg>\n";
  return o;
}

std::string Legend(const std::vector<std::pair<std::string, std::string>>& items) {
  std::string o;
  double x = kChartLeft;
  for (auto& [colour, label] : items) {
    o += Line(x, 42, x + 16, 42, colour, 3);
    o += Text(x + 22, 46, "axis", "start", label);
    // Text is not measured: a label is taken as 7 pixels per byte, plus 40 for the line sample and
    // the gaps. "won per try" has 11 bytes, so the next entry starts 117 pixels further on.
    x += 40 + 7.0 * static_cast<double>(label.size());
  }
  return o;
}

// A whisker from `ci` with a dot at `rate`.
std::string RateMark(double x, const Rate& r, const std::string& colour, const YMap& Y) {
  // The interval need not be centred on the rate, so the whisker's ends and the dot are placed
  // separately.
  Interval ci = r.Ci();
  std::string o = Line(x, Y(ci.low), x, Y(ci.high), colour, 2);
  o += Line(x - 6, Y(ci.low), x + 6, Y(ci.low), colour, 2) + Line(x - 6, Y(ci.high), x + 6, Y(ci.high), colour, 2);
  o += Dot(x, Y(r.Value()), 4.5, colour);
  o += Text(x + 9, Y(r.Value()) + 4, "axis", "start", Fixed(100 * r.Value(), 1) + "%", colour);
  return o;
}

// The campaign chart picks from these with an index modulo 6, so that number must change with the
// length of the list. A seventh campaign gets the first colour again.
const char* const kSeriesColours[] = {"#1f9bb5", "#d6336c", "#2b8a3e", "#862e9c", "#d99a00", "#495057"};

// Title and subtitle are escaped here, so callers pass them plain. The body is inserted untouched
// and must already be finished markup.
std::string Page(const std::string& title, const std::string& subtitle, const std::string& body) {
  std::string o = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + XmlEscape(title) +
                  ": " + XmlEscape(subtitle) + "</title>\n";
  o += "<style>body{font-family:DejaVu Sans,Verdana,sans-serif;color:#212529;background:#ffffff;margin:20px}"
       "h1{font-size:18px}p{font-size:13px;color:#495057}pre{font-size:12px;background:#f8f9fa;padding:10px;"
       "border:1px solid #adb5bd;overflow-x:auto}</style>\n</head>\n<body>\n";
  o += "<h1>" + XmlEscape(title) + "</h1>\n<p>" + XmlEscape(subtitle) + "</p>\n" + body + "</body>\n</html>\n";
  return o;
}

}  // namespace

std::string CampaignReportHtml(const std::vector<const Campaign*>& campaigns) {
  // Starting both at 1 keeps the divisions by maxLevel and maxTries valid when there are no
  // campaigns or no levels.
  int maxLevel = 1;
  double maxTries = 1;
  for (const Campaign* c : campaigns)
    for (const CampaignLevel& l : c->levels()) {
      maxLevel = std::max(maxLevel, l.level);
      maxTries = std::max(maxTries, l.triesMean);
    }
  maxTries = std::ceil(maxTries);
  // The plot gives up 30 more pixels than in Chart, to make room for the labels of the tries axis
  // on the right.
  const double height = kTop + kPlotH + kBottom, plotW = kChartWidth - kChartLeft - kChartRight - 30, y1 = kTop + kPlotH;
  const double colW = plotW / maxLevel, right = kChartLeft + plotW;
  auto X = [&](int level, size_t series) {
    // Series side by side in a level's column, so their whiskers do not hide each other.
    double spread = colW * 0.5, n = static_cast<double>(campaigns.size());
    // Levels count from 1, so level - 0.5 is the middle of a column. Three campaigns stand a
    // quarter of a column left of it, on it and a quarter right; a single one stays in the middle,
    // which also avoids dividing by n - 1 = 0.
    return kChartLeft + colW * (level - 0.5) + (n > 1 ? spread * (static_cast<double>(series) / (n - 1) - 0.5) : 0);
  };
  auto Y = [&](double rate) { return y1 - kPlotH * std::clamp(rate, 0.0, 1.0); };
  auto YT = [&](double tries) { return y1 - kPlotH * std::clamp(tries / maxTries, 0.0, 1.0); };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(kChartWidth, 0) + "\" height=\"" +
                    Fixed(height, 0) + "\" viewBox=\"0 0 " + Fixed(kChartWidth, 0) + " " + Fixed(height, 0) + "\">\n";
  svg += std::string("<style>") + kStyle + "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += Text(kChartLeft, 22, "title", "start", "Win rate per try (dots, 95% interval) and tries per level (dashed, right axis)");
  std::vector<std::pair<std::string, std::string>> legend;
  for (size_t i = 0; i < campaigns.size(); ++i)
    legend.push_back({kSeriesColours[i % 6], campaigns[i]->settings().bot});
  svg += Legend(legend);
  // Here v is a share of the plot's height, so one grid line serves both axes: at v = 0.2 with
  // maxTries 3 it reads 20% on the left and 0.6 on the right. Below 5 tries the fifths need the
  // decimal.
  for (int k = 0; k <= 5; ++k) {
    double v = k / 5.0;
    svg += Line(kChartLeft, Y(v), right, Y(v), "#e9ecef", 1);
    svg += Text(kChartLeft - 8, Y(v) + 4, "axis", "end", Fixed(100 * v, 0) + "%");
    svg += Text(right + 8, Y(v) + 4, "axis", "start", Fixed(maxTries * v, maxTries >= 5 ? 0 : 1));
  }
  svg += "<rect x=\"" + Num(kChartLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(plotW) + "\" height=\"" +
         Num(kPlotH) + "\" class=\"frame\"/>\n";
  for (int level = 1; level <= maxLevel; ++level) {
    double xc = kChartLeft + colW * (level - 0.5);
    svg += Line(xc, y1, xc, y1 + 5, "#495057", 1);
    svg += Text(xc, y1 + 18, "axis", "middle", (maxLevel <= 12 ? "level " : "") + std::to_string(level));
  }
  for (size_t i = 0; i < campaigns.size(); ++i) {
    const std::string colour = kSeriesColours[i % 6];
    std::string rate, tries;
    for (const CampaignLevel& l : campaigns[i]->levels()) {
      double x = X(l.level, i);
      Interval ci = l.won.Ci();
      svg += Line(x, Y(ci.low), x, Y(ci.high), colour, 1.5);
      svg += Dot(x, Y(l.won.Value()), 3.5, colour);
      // The first point opens the path with M and later ones extend it with L, so the curve joins
      // the levels in the order the campaign lists them.
      rate += (rate.empty() ? "M" : " L") + Num(x) + " " + Num(Y(l.won.Value()));
      tries += (tries.empty() ? "M" : " L") + Num(x) + " " + Num(YT(l.triesMean));
    }
    // Both paths grow in the same loop, so one test covers both; a campaign without levels adds no
    // path.
    if (!rate.empty()) {
      svg += "<path d=\"" + rate + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
      svg += "<path d=\"" + tries + "\" fill=\"none\" stroke=\"" + colour +
             "\" stroke-width=\"2\" stroke-dasharray=\"6 4\"/>\n";
    }
  }
  svg += "</svg>\n";

  std::string subtitle, tables;
  for (const Campaign* c : campaigns) {
    // Left unescaped, because Page escapes the subtitle; doing it here too would show the entities
    // as text.
    subtitle += (subtitle.empty() ? "" : "; ") + c->settings().bot + ", " + std::to_string(c->runs().size()) + " runs";
    tables += "<pre>" + XmlEscape(c->Text()) + "</pre>\n";
  }
  return Page("cubefall campaign", subtitle, svg + tables);
}

std::string ReportHtml(const Aggregate& a) {
  const auto& levels = a.byLevel();
  std::string settings = "bot " + a.settings().bot + ", " + std::to_string(a.settings().levels) + " attempts a run, " +
                         std::to_string(a.runs().size()) + " runs";
  for (const std::string& e : a.settings().extra) settings += ", " + e;

  std::string rates = Chart(
      "Win rate per level, with its 95% interval", levels, 1.0,
      [](double v) { return Fixed(100 * v, 0) + "%"; }, 0.2,
      [&](const AttemptStats& s, double x0, double w, const YMap& Y) {
        // The two marks stand either side of the column's middle, at 38% and 62% of its width, so
        // their whiskers do not overlap.
        return RateMark(x0 + w * 0.38, s.won, kRateColour, Y) + RateMark(x0 + w * 0.62, s.seedsWon, kSeedsColour, Y);
      },
      Legend({{kRateColour, "won per try"}, {kSeedsColour, "runs that won the level"}}));

  // Every try's time of play, as a dot, with the median and the 90th percentile.
  std::map<int, std::vector<const LevelOutcome*>> tries;
  // Starting at one second keeps the time scale above zero when there are no attempts or all took
  // no time.
  double maxT = 1;
  for (const RunRecord& r : a.runs())
    for (const LevelOutcome& l : r.attempts) {
      tries[l.level].push_back(&l);
      maxT = std::max(maxT, l.time);
    }
  // At most eight ticks whatever the longest time: past an hour the step doubles.
  double step = 3600;
  // The first step that needs no more than eight intervals is taken. For 400 seconds, 30 would
  // need 13.3 and 60 needs 6.7, so the step is 60.
  for (double s : {10., 15., 30., 60., 120., 300., 600., 900., 1800., 3600.})
    if (maxT / s <= 8) {
      step = s;
      break;
    }
  while (maxT / step > 8) step *= 2;
  // Rounding up to a whole step puts the last tick on the frame's top edge: 400 seconds at a step
  // of 60 becomes 420.
  maxT = std::ceil(maxT / step) * step;
  std::string times = Chart(
      "Time of play per try and level", levels, maxT,
      [](double v) {
        // Rounding to whole seconds before splitting keeps the seconds below 60: 119.6 becomes 120
        // and reads 2:00, not 1:60.
        long s = std::lround(v);
        return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
      },
      step,
      [&](const AttemptStats& s, double x0, double w, const YMap& Y) {
        std::string o;
        // Looking up a level without attempts adds an empty list to the map, so no dots are drawn
        // and nothing fails.
        const auto& list = tries[s.key];
        for (size_t i = 0; i < list.size(); ++i) {
          // Spread the dots across the column in a fixed pattern, so that equal times stay visible.
          double jitter = static_cast<double>((i * 37) % 101) / 100.0;
          // Since 37 and 101 share no factor, the first 101 dots get different places: 0, 0.37,
          // 0.74, 0.10 and so on. They cover the middle 60% of the column, and the same data gives
          // the same picture.
          double x = x0 + w * (0.2 + 0.6 * jitter);
          o += Dot(x, Y(list[i]->time), 2.2, list[i]->result == "win" ? kWinColour : kLoseColour,
                   " fill-opacity=\"0.55\"");
        }
        // Drawn after the dots so that a dense cloud does not hide the two lines.
        o += Line(x0 + w * 0.12, Y(s.timeMedian), x0 + w * 0.88, Y(s.timeMedian), kMedianColour, 2.5);
        o += Line(x0 + w * 0.12, Y(s.timeP90), x0 + w * 0.88, Y(s.timeP90), kP90Colour, 2.5, " stroke-dasharray=\"6 4\"");
        return o;
      },
      Legend({{kWinColour, "won"}, {kLoseColour, "lost or unfinished"}, {kMedianColour, "median"},
              {kP90Colour, "90th percentile"}}));

  std::string o = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>cubefall sweep: " +
                  XmlEscape(settings) + "</title>\n";
  // The same style rules as in Page, so a change of look has to be made in both places.
  o += "<style>body{font-family:DejaVu Sans,Verdana,sans-serif;color:#212529;background:#ffffff;margin:20px}"
       "h1{font-size:18px}p{font-size:13px;color:#495057}pre{font-size:12px;background:#f8f9fa;padding:10px;"
       "border:1px solid #adb5bd;overflow-x:auto}</style>\n</head>\n<body>\n";
  o += "<h1>cubefall sweep</h1>\n<p>" + XmlEscape(settings) + "</p>\n";
  o += rates + times;
  // The tables are plain text, and escaping keeps any < or & in them from being read as markup.
  o += "<pre>" + XmlEscape(a.Text()) + "</pre>\n</body>\n</html>\n";
  return o;
}

}  // namespace app::sim
