// Runs of many seeds in parallel worker processes: each seed in a process of its own, from its
// own fresh save folder, so no run can see another's state (the game keeps some of it in
// statics). The records come back in the order of the seeds, whatever order they finish in.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/sim_options.h"
#include "app/sim/sweep.h"

namespace app::sim {

// A new folder of our own under the system's temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }  // empty if it could not be made

 private:
  std::filesystem::path path_;
};

// One run of `options` (its seed) in this process, from a fresh temporary save folder, or from
// `saveDir` (empty: it could not be made).
RunRecord RunOne(const SimOptions& options);
RunRecord RunOne(const SimOptions& options, const std::filesystem::path& saveDir);

// How long a worker may stay stopped (or gone with its pipe still open) before the sweep ends it
// and records its seed as failed.
inline constexpr std::chrono::seconds kStoppedWorkerGrace{5};

// One run per seed, at most `jobs` at a time. With `progress`, a line on standard error shows
// the runs done, runs per second and the time left. Stops starting new runs once one reports
// bad level data (rc 2): the data is the same for all. Each worker's save folder is removed
// however it ends; a stopped worker is ended after kStoppedWorkerGrace, its seed failed.
std::vector<RunRecord> RunSeeds(const SimOptions& options, const SeedList& seeds, int jobs, bool progress);
// The same for runs of different options (each with its own seed), all in one pool of workers;
// the records come back in the order of `runs`.
std::vector<RunRecord> RunMany(const std::vector<SimOptions>& runs, int jobs, bool progress);

// The number of cores this process may use.
int DefaultJobs();

// Workers beyond a few per core only add memory and switching: --jobs is capped there.
inline constexpr int kJobsPerCore = 4;
// The workers to run for `asked` (0: one per core), capped at kJobsPerCore per core (said on
// standard error) and at the number of seeds.
int JobsFor(int asked, size_t seeds);

}  // namespace app::sim
