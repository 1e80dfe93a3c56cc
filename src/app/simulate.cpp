/*
 * Plays the game with a bot, prints the outcome as text or JSON and turns it into an exit code.
 * SimulateChecked parses the arguments and takes one of three ways: merging saved documents,
 * running many seeds in worker processes, or a single run in this process. The many-seed way
 * splits again into goals, campaigns, a comparison or a plain sweep; each gathers RunRecords,
 * joins them with their Settings in an Aggregate or Campaign, and prints that. Bad arguments and
 * bad level data end with 2, a seed that gave up or an output that cannot be written with 1.
 */
#include "app/simulate.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/launch.h"
#include "app/sim/campaign.h"
#include "app/sim/goals.h"
#include "app/sim/sim_options.h"
#include "app/sim/report.h"
#include "app/sim/simulation.h"
#include "app/sim/sweep.h"
#include "app/sim/text_format.h"
#include "app/sim/workers.h"
#include "scenes/data_dir.h"
#include "scenes/data_error.h"
#include "scenes/runtime.h"
#include "platform/output_file.h"
#include "platform/safe_file.h"
#include "platform/synth.h"
#include "platform/wav.h"

namespace app {

namespace {

constexpr const char* kPrefix = "cubefall simulate: ";

// Hands back the code it was given, so a caller can report and return in one statement. The
// message goes to standard error, which leaves standard output to the results.
int Fail(const std::string& message, int code) {
  ToStderr(kPrefix)(message);
  return code;
}

// Describes what shaped the runs, to be kept with their results. An option adds a line to `extra`
// only when it is in use, so a plain sweep has none.
sim::RunSettings Settings(const sim::SimOptions& o) {
  sim::RunSettings s;
  s.bot = o.bot;
  s.levels = o.levels;
  for (const sim::DataOverride& d : o.sets) s.extra.push_back("--set " + d.Text());
  if (o.lifeStart)
    s.extra.push_back("--life-start " + std::to_string(o.lifeStartBase) + ":" + std::to_string(o.lifeStartStep));
  if (o.campaign > 0) {
    // A campaign's own length replaces whatever o.levels put here.
    s.levels = o.campaign;
    s.extra.push_back("--campaign " + std::to_string(o.campaign));
    s.extra.push_back("--attempts " + std::to_string(o.attempts));
    if (o.playMinutes > 0) s.extra.push_back("--play-minutes " + sim::Fixed(o.playMinutes, 1));
    // With several bots each variant comes here under its own bot name, so parameters given for
    // the novice are not listed for the others.
    if (o.bot == "novice") {
      for (const std::string& p : o.botParamTexts) s.extra.push_back("--bot-param " + p);
      if (sim::DrawsNovices(o)) s.extra.push_back(o.population.Text());
    }
  }
  return s;
}

// The data folder the run reads, with `sets` written into a copy of it in `copy`.
std::optional<std::filesystem::path> VariedData(const sim::SimOptions& o, const std::vector<sim::DataOverride>& sets,
                                                sim::TempFolder& copy, std::string& error) {
  // The caller owns `copy` and must keep it as long as the returned path is in use: the folder is
  // removed with the object.
  std::filesystem::path base;
  try {
    base = game::FindDataDir(o.dataDir);
  } catch (const game::DataError& e) {
    error = e.what();
    return std::nullopt;
  }
  // Without overrides the base folder itself is returned and `copy` stays unused, so a failed
  // temporary folder matters only below.
  if (sets.empty()) return base;
  if (copy.path().empty()) {
    error = "cannot make a temporary folder for the varied level data";
    return std::nullopt;
  }
  // An empty text means the copy was written; otherwise it is the reason, already in `error` for
  // the caller.
  error = sim::WriteOverriddenData(base, sets, copy.path() / "data");
  if (!error.empty()) return std::nullopt;
  return copy.path() / "data";
}

// Runs the same seeds twice, once on the plain data and once with the overrides of the compare
// file, so that the two sides differ in the data and not in the luck of the seeds.
int CompareMain(const sim::SimOptions& o, int jobs) {
  std::string error;
  auto variants = sim::ReadOverrideFile(o.comparePath, error);
  if (!variants) return Fail(error, 2);
  std::vector<sim::DataOverride> all = o.sets;
  all.insert(all.end(), variants->begin(), variants->end());
  // Must outlive both sweeps, as the variant's workers read their level data from it.
  sim::TempFolder copy;
  auto variantDir = VariedData(o, all, copy, error);
  if (!variantDir) return Fail(error, 2);
  sim::SimOptions v = o;
  v.dataDir = *variantDir;
  // Lets Settings(v) list the common overrides and the file's together.
  v.sets = all;
  const bool progress = isatty(STDERR_FILENO) != 0;
  std::vector<sim::RunRecord> plainRuns = sim::RunSeeds(o, o.seeds, jobs, progress);
  std::vector<sim::RunRecord> variantRuns = sim::RunSeeds(v, o.seeds, jobs, progress);
  // Checked before anything is aggregated: a sweep that met bad data stopped early, and its
  // records would not cover the seeds.
  for (const auto* runs : {&plainRuns, &variantRuns})
    for (const sim::RunRecord& r : *runs)
      if (r.rc == 2) return Fail(r.message, 2);
  sim::Comparison c(sim::Aggregate(Settings(o), std::move(plainRuns)), sim::Aggregate(Settings(v), std::move(variantRuns)));
  if (o.json)
    std::printf("%s\n", eng::JsonText(c.ToJson(), 2).c_str());
  else
    std::fputs(c.Text().c_str(), stdout);
  // Runs that gave up do not hold back the comparison; it is printed first, then each of them is
  // named.
  int rc = 0;
  for (const sim::Aggregate* a : {&c.plain(), &c.variant()})
    for (const sim::RunRecord& r : a->runs())
      if (r.rc != 0) rc = Fail("seed " + std::to_string(r.seed) + ": " + r.message, 1);
  return rc;
}

// Gives 0 on success, so callers can test the result and return it as their exit code.
int WriteReport(const sim::SimOptions& o, const std::string& html) {
  std::string why;
  return eng::WriteOutputFile(o.reportPath, html, &why) ? 0 : Fail("the report: " + why, 1);
}

// Runs that gave up are named on standard error, and make the exit code 1.
int GaveUp(const std::vector<const std::vector<sim::RunRecord>*>& sets) {
  // Goes through all the runs without stopping at the first failure, so each one is named. The
  // result is 1 whatever the run's own code was.
  int rc = 0;
  for (const auto* runs : sets)
    for (const sim::RunRecord& r : *runs)
      if (r.rc != 0) rc = Fail("seed " + std::to_string(r.seed) + ": " + r.message, 1);
  return rc;
}

// The report page is written first, and if that fails nothing is printed. In JSON a single
// campaign is the whole document, while several are put in an array under "campaigns".
int PrintCampaigns(const sim::SimOptions& o, const std::vector<sim::Campaign>& campaigns) {
  // Points into `campaigns` rather than copying them, so the list is good only while that vector
  // stands unchanged.
  std::vector<const sim::Campaign*> list;
  for (const sim::Campaign& c : campaigns) list.push_back(&c);
  if (!o.reportPath.empty())
    if (int rc = WriteReport(o, sim::CampaignReportHtml(list))) return rc;
  if (o.json) {
    eng::Json j = campaigns.size() == 1 ? campaigns[0].ToJson() : eng::Json::object();
    if (campaigns.size() > 1) {
      j["campaigns"] = eng::Json::array();
      for (const sim::Campaign& c : campaigns) j["campaigns"].push_back(c.ToJson());
    }
    std::printf("%s\n", eng::JsonText(j, 2).c_str());
  } else {
    for (size_t i = 0; i < campaigns.size(); ++i) std::printf("%s%s", i ? "\n" : "", campaigns[i].Text().c_str());
  }
  std::vector<const std::vector<sim::RunRecord>*> sets;
  for (const sim::Campaign& c : campaigns) sets.push_back(&c.runs());
  return GaveUp(sets);
}

// The seeds' campaign for each of `variants` (options that differ in bot or campaign), in order,
// all in one pool of workers.
std::optional<std::vector<sim::Campaign>> RunCampaigns(const std::vector<sim::SimOptions>& variants, int& rc) {
  // Laid out variant by variant, seed by seed. Two variants over seeds 5, 6 and 7 make six runs: 0
  // to 2 belong to the first variant and 3 to 5 to the second. RunMany keeps that order, so the
  // records can be cut apart by position below, with `at` going from 0 to 3.
  std::vector<sim::SimOptions> all;
  for (const sim::SimOptions& v : variants)
    for (size_t i = 0; i < v.seeds.size(); ++i) {
      all.push_back(v);
      all.back().seed = v.seeds[i];
    }
  // The job count is read from the first variant, so `variants` must not be empty.
  const int jobs = sim::JobsFor(variants[0].jobs, all.size());
  std::vector<sim::RunRecord> records = sim::RunMany(all, jobs, isatty(STDERR_FILENO) != 0);
  for (const sim::RunRecord& r : records)
    if (r.rc == 2) {
      rc = Fail(r.message, 2);
      return std::nullopt;
    }
  std::vector<sim::Campaign> out;
  size_t at = 0;
  for (const sim::SimOptions& v : variants) {
    if (records.size() < at + v.seeds.size()) break;  // stopped early: bad data, reported above
    std::vector<sim::RunRecord> runs(records.begin() + static_cast<std::ptrdiff_t>(at),
                                     records.begin() + static_cast<std::ptrdiff_t>(at + v.seeds.size()));
    at += v.seeds.size();
    out.emplace_back(Settings(v), std::move(runs));
  }
  return out;
}

// A bad report path stops the campaigns before they start.
int ReportWritable(const sim::SimOptions& o) {
  // The file is opened only as a test and dropped without a Commit. A path that fails here counts
  // as a bad argument (2), while a failed write after the runs gives 1.
  if (o.reportPath.empty()) return 0;
  eng::OutputFile page(o.reportPath);
  return page.ok() ? 0 : Fail("the report: " + page.error(), 2);
}

// Makes one variant per bot, all over the same seeds, and prints the campaigns in the order of
// o.bots.
int CampaignMain(const sim::SimOptions& o) {
  if (int rc = ReportWritable(o)) return rc;
  std::vector<sim::SimOptions> variants;
  for (const std::string& b : o.bots) {
    sim::SimOptions v = o;
    v.bot = b;
    variants.push_back(v);
  }
  int rc = 0;
  auto campaigns = RunCampaigns(variants, rc);
  if (!campaigns) return rc;
  return PrintCampaigns(o, *campaigns);
}

// Measures the goals from five campaigns over the same seeds, run in one pool.
int GoalsMain(const sim::SimOptions& o) {
  if (int rc = ReportWritable(o)) return rc;
  auto with = [&](const std::string& bot, int levels, double minutes, bool buys) {
    sim::SimOptions v = o;
    v.goals = false;
    v.bot = bot;
    v.bots = {bot};
    v.campaign = levels;
    v.playMinutes = minutes;
    // The parameter is set, marked as pinned and also added as text, since Settings lists the
    // texts and not the values.
    if (!buys) {
      v.novice.buys = false;
      v.pinned.insert("buy");
      v.botParamTexts.push_back("buy=no");
    }
    return v;
  };
  // Long enough a campaign that 30 minutes of play end it first.
  constexpr int kEndless = 100000;
  // The longest first, so that the workers finish together.
  std::vector<sim::SimOptions> variants = {with("novice", kEndless, sim::kGoalMinutes, true),
                                           with("novice", kEndless, sim::kGoalMinutes, false),
                                           with("novice", 10, 0, true), with("steady", 10, 0, true),
                                           with("idle", 3, 0, true)};
  int rc = 0;
  auto c = RunCampaigns(variants, rc);
  if (!c) return rc;
  auto& k = *c;
  // These indexes follow the order of `variants` above, so the two must change together. The
  // measure takes them as idle, novice, steady, then the timed novice with buying and without.
  const auto rows = sim::MeasureGoals({k[4], k[2], k[3], k[0], k[1]});
  if (!o.reportPath.empty())
    if (int failed = WriteReport(o, sim::CampaignReportHtml({&k[2], &k[3], &k[4]}))) return failed;
  if (o.json)
    std::printf("%s\n", eng::JsonText(sim::GoalsJson(rows), 2).c_str());
  else
    std::fputs(("goals over seeds " + sim::SeedListText(o.seeds.Expand()) + ", fresh saves, at most " +
                std::to_string(o.attempts) + " tries a level\n\n" + sim::GoalsText(rows))
                   .c_str(),
               stdout);
  std::vector<const std::vector<sim::RunRecord>*> sets;
  for (const sim::Campaign& x : k) sets.push_back(&x.runs());
  return GaveUp(sets);
}

int PrintAggregate(const sim::SimOptions& o, const sim::Aggregate& a) {
  if (!o.reportPath.empty()) {
    std::string why;
    if (!eng::WriteOutputFile(o.reportPath, sim::ReportHtml(a), &why)) return Fail("the report: " + why, 1);
  }
  if (o.json)
    std::printf("%s\n", eng::JsonText(a.ToJson(), 2).c_str());
  else
    std::fputs(a.Text().c_str(), stdout);
  int rc = 0;
  for (const sim::RunRecord& r : a.runs())
    if (r.rc != 0) rc = Fail("seed " + std::to_string(r.seed) + ": " + r.message, 1);
  return rc;
}

// Plays nothing: reads documents saved by earlier runs and prints them as one result. A single
// file that cannot be read, parsed or understood stops the whole merge.
int MergeMain(const sim::SimOptions& o) {
  std::vector<sim::Aggregate> parts;
  for (const auto& file : o.merge) {
    std::string text;
    if (eng::FileRead r = eng::ReadRegularFile(file, sim::kMaxMergeDocument, text); !r.ok)
      return Fail("cannot read " + r.error, 2);
    eng::Json j = eng::ParseJsonOrDiscarded(text);
    if (j.is_discarded()) return Fail(file.string() + " is not a JSON document", 2);
    std::string error;
    auto part = sim::Aggregate::FromJson(j, error);
    if (!part) return Fail(file.string() + ": " + error, 2);
    parts.push_back(std::move(*part));
  }
  std::string error;
  auto merged = sim::Aggregate::Merge(parts, error);
  if (!merged) return Fail(error, 2);
  // The first run decides for all: one with a campaign ending is printed as a campaign, otherwise
  // the runs are treated as a plain sweep.
  if (!merged->runs().empty() && !merged->runs().front().campaignEnd.empty())
    return PrintCampaigns(o, {sim::Campaign(merged->settings(), merged->runs())});
  return PrintAggregate(o, *merged);
}

// Goals and campaigns branch off before the job count, because they size their pool by seeds times
// variants. With 8 seeds, the goals have 40 runs to share out, not 8.
int SeedsMain(const sim::SimOptions& o) {
  if (o.goals) return GoalsMain(o);
  if (o.campaign > 0) return CampaignMain(o);
  const int jobs = sim::JobsFor(o.jobs, o.seeds.size());
  if (!o.comparePath.empty()) return CompareMain(o, jobs);
  if (!o.reportPath.empty()) {  // a bad path stops the sweep before it starts
    eng::OutputFile page(o.reportPath);
    if (!page.ok()) return Fail("the report: " + page.error(), 2);
  }
  std::vector<sim::RunRecord> runs = sim::RunSeeds(o, o.seeds, jobs, isatty(STDERR_FILENO) != 0);
  for (const sim::RunRecord& r : runs)
    if (r.rc == 2) return Fail(r.message, 2);
  return PrintAggregate(o, sim::Aggregate(Settings(o), std::move(runs)));
}

int SimulateChecked(int argc, char** argv) {
  // Skips argv[0], and gives an empty list when argc is 0.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  sim::ParsedOptions parsed = sim::ParseSimOptions(args);
  if (parsed.stop == cli::Parsed::Stop::Help) {
    std::fputs(sim::SimUsage().c_str(), stdout);
    return 0;
  }
  if (parsed.stop == cli::Parsed::Stop::Version) return cli::PrintVersion();
  if (!parsed.error.empty()) return Fail(cli::Explained(sim::SimCommand(), parsed.error), 2);
  const sim::SimOptions& o = parsed.options;  // its data folder may be replaced by a varied copy

  if (!o.merge.empty()) return MergeMain(o);
  if (o.lifeStart) game::SetLifeStartExperiment(o.lifeStartBase, o.lifeStartStep);
  // Declared out here so that the varied data lives through the sweep or run that reads it.
  std::optional<sim::TempFolder> varied;
  if (!o.sets.empty()) {
    std::string error;
    auto dir = VariedData(o, o.sets, varied.emplace(), error);
    if (!dir) return Fail(error, 2);
    // `o` refers to parsed.options, so everything below sees the new folder.
    parsed.options.dataDir = *dir;
  }
  if (!o.seeds.empty()) return SeedsMain(o);

  // Open the outputs first, so a bad path stops the run before it starts.
  // Each is written whole at the end or not at all (see OutputFile).
  std::optional<eng::OutputFile> trace, plot, audio;
  // The tuples hold pointers, so the loop fills the variables above. One whose path is empty stays
  // unset, which is how the later steps know it was not asked for.
  for (auto [file, path, what] : {std::tuple{&trace, &o.tracePath, "the trace file: "},
                                  std::tuple{&plot, &o.plotPath, "the plot file: "},
                                  std::tuple{&audio, &o.audioPath, "the sound file: "}}) {
    if (path->empty()) continue;
    if (!file->emplace(*path).ok()) return Fail(what + (*file)->error(), 2);
  }
  // Holds the save folder until the run is over; a folder named in the options is used as it is
  // and not removed here.
  std::optional<sim::TempFolder> temp;
  std::filesystem::path saveDir = o.saveDir;
  if (saveDir.empty()) {
    temp.emplace();
    if (temp->path().empty()) return Fail("cannot make a temporary save folder", 1);
    saveDir = temp->path();
  }

  sim::Simulation run(o, saveDir, trace ? &trace->stream() : nullptr);
  run.progress = isatty(STDERR_FILENO) != 0;
  // The sound goes to its file as it is made: a long run's would not fit in memory.
  std::optional<eng::WavStream> wav;
  if (audio) {
    wav.emplace(*audio, eng::kAudioRate);
    // Captures `wav` by reference and hands the result of each write back to the simulation.
    run.audioSink = [&](const int16_t* s, size_t n) { return wav->Write(s, n); };
  }
  bool stopped = false;  // by bad data or a failure: no summary then
  const Report report = ToStderr(kPrefix);
  int rc = Launch([&](const std::string& m) { stopped = true; report(m); }, [&] { return run.Run(); });
  // Leaves before any Commit, so a stopped run puts no output file in place.
  if (stopped) return rc;
  if (trace && !trace->Commit()) return Fail("the trace file: " + trace->error(), 1);
  if (audio) {
    std::string why;
    // The result is kept until after the Commit, whose error is the more telling one and is
    // reported first.
    const bool finished = wav->Finish(&why);
    if (!audio->Commit()) return Fail("the sound file: " + audio->error(), 1);  // names the file and the fault
    if (!finished) return Fail("the sound file: " + why, 1);
  }
  if (plot) {
    plot->stream() << run.plot().Svg();
    if (!plot->Commit()) return Fail("the plot file: " + plot->error(), 1);
  }
  if (o.json) {
    // The seed and settings make the document one that --merge can take.
    eng::Json j = run.summary().ToJson();
    j["seed"] = o.seed;
    j["settings"] = Settings(o).ToJson();
    // Present only when the run failed, so a document without "rc" is that of a run that ended
    // with 0.
    if (rc != 0) j["rc"] = rc, j["message"] = run.message();
    std::printf("%s\n", eng::JsonText(j, 2).c_str());
  }
  else
    std::fputs(run.summary().Text().c_str(), stdout);
  // The summary is already out, so Fail serves only to print here and its result is dropped; `rc`
  // is returned below.
  if (rc == sim::Simulation::kSaveFailedExit)
    Fail(std::to_string(run.failedSaves()) + " save(s) of the record failed (last: " + run.saveProblem() + ")", rc);
  else if (rc != 0)
    Fail(run.message(), rc);
  return rc;
}

}  // namespace

int SimulateMain(int argc, char** argv) {
  // Whatever a document or a value holds, it ends in a message and exit 2, never an abort that
  // leaves temporary folders behind.
  try {
    return SimulateChecked(argc, argv);
  } catch (const eng::Json::exception& e) {
    return Fail(std::string("a value could not be handled (") + e.what() + ")", 2);
  }
}

}  // namespace app
