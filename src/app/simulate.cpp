#include "app/simulate.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/sim/sim_options.h"
#include "app/sim/simulation.h"
#include "platform/synth.h"
#include "platform/wav.h"

namespace app {

namespace {

constexpr const char* kPrefix = "cubefall simulate: ";

int Fail(const std::string& message, int code) {
  ToStderr(kPrefix)(message);
  return code;
}

// A new folder of our own under the system's temporary folder.
std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cubefall-sim-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return {};
  return std::filesystem::path(buf.data());
}

struct TempDir {
  std::filesystem::path path;
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int SimulateMain(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  sim::ParsedOptions parsed = sim::ParseSimOptions(args);
  if (!parsed.error.empty()) return Fail(parsed.error, 2);
  const sim::SimOptions& o = parsed.options;
  if (o.help) {
    std::fputs(sim::SimUsage().c_str(), stdout);
    return 0;
  }

  // Open the outputs first, so a bad path stops the run before it starts.
  std::ofstream trace, plot;
  if (!o.tracePath.empty()) {
    trace.open(o.tracePath, std::ios::binary | std::ios::trunc);
    if (!trace) return Fail("cannot write the trace file " + o.tracePath.string(), 2);
  }
  if (!o.plotPath.empty()) {
    plot.open(o.plotPath, std::ios::binary | std::ios::trunc);
    if (!plot) return Fail("cannot write the plot file " + o.plotPath.string(), 2);
  }
  if (!o.audioPath.empty() && !std::ofstream(o.audioPath, std::ios::binary | std::ios::trunc))
    return Fail("cannot write the sound file " + o.audioPath.string(), 2);
  TempDir temp;
  std::filesystem::path saveDir = o.saveDir;
  if (saveDir.empty()) {
    temp.path = MakeTempDir();
    if (temp.path.empty()) return Fail("cannot make a temporary save folder", 1);
    saveDir = temp.path;
  }

  sim::Simulation run(o, saveDir, trace.is_open() ? &trace : nullptr);
  run.progress = isatty(STDERR_FILENO) != 0;
  bool stopped = false;  // by bad data or a failure: no summary then
  const Report report = ToStderr(kPrefix);
  int rc = Launch([&](const std::string& m) { stopped = true; report(m); }, [&] { return run.Run(); });
  if (stopped) return rc;
  if (trace.is_open()) {
    trace.flush();
    if (!trace) return Fail("writing the trace file " + o.tracePath.string() + " failed", 1);
  }
  if (!o.audioPath.empty()) {
    std::string why;
    if (!eng::WriteWav(o.audioPath, run.audio(), eng::kAudioRate, &why))
      return Fail("cannot write the sound file: " + why, 1);
  }
  if (plot.is_open()) {
    plot << run.plot().Svg();
    plot.flush();
    if (!plot) return Fail("writing the plot file " + o.plotPath.string() + " failed", 1);
  }
  if (o.json)
    std::printf("%s\n", run.summary().ToJson().dump(2).c_str());
  else
    std::fputs(run.summary().Text().c_str(), stdout);
  if (rc == sim::Simulation::kSaveFailedExit)
    Fail(std::to_string(run.failedSaves()) + " save(s) of the record failed (last: " + run.saveProblem() + ")", rc);
  else if (rc != 0)
    Fail(run.message(), rc);
  return rc;
}

}  // namespace app
