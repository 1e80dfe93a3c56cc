// How a sweep scales with worker processes: runs per second of level 1 (steady bot, fresh save
// per seed) with one worker and with one per core, on the same seeds, and the speed-up. Run the
// release build: build/release/sweep_scaling [--runs N] [--jobs N].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/sim/workers.h"

int main(int argc, char** argv) {
  int cores = app::sim::DefaultJobs(), runs = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--runs") runs = std::atoi(argv[i + 1]);
    if (a == "--jobs") cores = std::atoi(argv[i + 1]);
  }
  if (cores < 1) cores = 1;
  if (runs < 1) runs = std::max(16, 4 * cores);
  app::sim::SimOptions o;
  o.dataDir = CUBEFALL_DATA_DIR;
  std::vector<uint64_t> seeds;
  for (int s = 1; s <= runs; ++s) seeds.push_back(static_cast<uint64_t>(s));

  std::printf("level 1, steady bot, %d runs (seeds 1-%d), %d cores\n\n", runs, runs, cores);
  std::printf("%8s %10s %10s %10s %12s\n", "jobs", "seconds", "runs/s", "speed-up", "per core");
  double base = 0;
  for (int jobs : {1, cores}) {
    auto t0 = std::chrono::steady_clock::now();
    auto records = app::sim::RunSeeds(o, seeds, jobs, false);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const auto& r : records)
      if (r.rc != 0) std::fprintf(stderr, "seed %llu: %s\n", static_cast<unsigned long long>(r.seed), r.message.c_str());
    double rate = runs / secs;
    if (jobs == 1) base = rate;
    std::printf("%8d %10.2f %10.2f %9.2fx %11.0f%%\n", jobs, secs, rate, rate / base, 100 * rate / base / jobs);
    if (cores == 1) break;
  }
  return 0;
}
