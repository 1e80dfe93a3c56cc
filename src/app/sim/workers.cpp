#include "app/sim/workers.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/sim/simulation.h"
#include "app/sim/text_format.h"
#include "app/launch.h"

namespace app::sim {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cubefall-sim-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

RunRecord RunOne(const SimOptions& options) {
  TempFolder temp;
  return RunOne(options, temp.path());
}

RunRecord RunOne(const SimOptions& options, const std::filesystem::path& saveDir) {
  RunRecord rec;
  rec.seed = options.seed;
  if (saveDir.empty()) {
    rec.rc = 1;
    rec.message = "cannot make a temporary save folder";
    return rec;
  }
  Simulation run(options, saveDir, nullptr);
  bool stopped = false;
  rec.rc = Launch([&](const std::string& m) { stopped = true, rec.message = m; }, [&] { return run.Run(); });
  if (!stopped) rec.message = run.message();
  rec.attempts = run.summary().levels();
  rec.campaignEnd = run.campaignEnd();
  if (options.campaign > 0 && rec.campaignEnd.empty()) rec.campaignEnd = "unfinished";  // it gave up
  rec.policy = run.policy();
  if (!rec.policy.empty()) {
    const NoviceParams& n = run.novice();
    rec.novice = {{"reaction", n.reaction}, {"aim_error", n.aimError}, {"look", n.look}};
  }
  return rec;
}

int DefaultJobs() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int JobsFor(int asked, size_t seeds) {
  const int cores = DefaultJobs();
  int jobs = asked > 0 ? std::min(asked, kJobsPerCore * cores) : cores;
  if (asked > jobs)
    std::fprintf(stderr, "cubefall simulate: --jobs %d is more than %d per core; %d workers run\n", asked, kJobsPerCore, jobs);
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(jobs), std::max<size_t>(seeds, 1)));
}

namespace {

struct Worker {
  pid_t pid = -1;
  size_t index = 0;  // into the seeds
  std::string out;
  // Made here, not in the worker, so that it goes whatever becomes of the worker.
  std::unique_ptr<TempFolder> saveDir;
  std::optional<std::chrono::steady_clock::time_point> stoppedSince;
  bool ended = false;  // reaped already (it was killed or exited before closing its output)
  int status = 0;
};

bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

RunRecord Failed(uint64_t seed, const std::string& why) {
  RunRecord r;
  r.seed = seed;
  r.rc = 1;
  r.message = why;
  return r;
}


// One run per index, its options from `at`, at most `jobs` at a time, each in a worker process
// that hands back its record through a pipe.
class Pool {
 public:
  Pool(size_t count, const std::function<SimOptions(size_t)>& at, int jobs, bool progress)
      : count_(count), at_(at), jobs_(jobs), progress_(progress) {}

  std::vector<RunRecord> Run() {
    std::fflush(nullptr);  // nothing buffered may be written twice
    while ((next_ < count_ && !badData_) || !running_.empty()) {
      while (!badData_ && next_ < count_ && static_cast<int>(running_.size()) < jobs_) StartNext();
      if (running_.empty()) break;
      if (!ReadOutputs()) break;
      EndStuckWorkers();
      Show();
    }
    if (progress_) std::fprintf(stderr, "\r%70s\r", "");
    if (badData_) {
      // Keep only what ran: the caller reports the data's fault.
      std::vector<RunRecord> ran;
      for (auto& r : records_)
        if (r.rc == 2) ran.push_back(r);
      return ran;
    }
    return records_;
  }

 private:
  uint64_t SeedOf(size_t i) const { return at_(i).seed; }

  void StartNext() {
    records_.resize(next_ + 1);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return NotStarted();
    auto saveDir = std::make_unique<TempFolder>();
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::string text = eng::JsonText(RunOne(at_(next_), saveDir->path()).ToJson());
      _exit(WriteAll(fds[1], text) ? 0 : 3);  // no destructors: the folder is the parent's
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return NotStarted();
    }
    Worker& w = running_[fds[0]];
    w.pid = pid;
    w.index = next_;
    w.saveDir = std::move(saveDir);
    ++next_;
  }

  void NotStarted() {
    records_[next_] = Failed(SeedOf(next_), std::string("cannot start a worker: ") + std::strerror(errno));
    ++next_, ++done_;
  }

  // Waits a moment for output and reads what came; a closed output ends its worker's run.
  // False when waiting itself failed.
  bool ReadOutputs() {
    std::vector<pollfd> polls;
    for (auto& [fd, w] : running_) polls.push_back({fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), 250) < 0 && errno != EINTR) return false;
    for (const pollfd& p : polls) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = running_[p.fd];
      char buf[65536];
      ssize_t n = read(p.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        w.out.append(buf, static_cast<size_t>(n));
        continue;
      }
      Finish(p.fd, w, std::nullopt);  // end of its output: the record is complete, or it died
    }
    return true;
  }

  // A worker that was stopped (^Z, SIGSTOP, a debugger) or that is gone while something still
  // holds its pipe would keep the sweep waiting for ever: each is seen here, told, and ended.
  void EndStuckWorkers() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<int> gone;
    for (auto& [fd, w] : running_) {
      if (w.ended) continue;
      int status = 0;
      pid_t got = waitpid(w.pid, &status, WNOHANG | WUNTRACED | WCONTINUED);
      if (got == w.pid && WIFSTOPPED(status)) {
        if (!w.stoppedSince) w.stoppedSince = now;
      } else if (got == w.pid && WIFCONTINUED(status)) {
        w.stoppedSince.reset();
      } else if (got == w.pid) {
        w.ended = true;  // exited; its output may still be in the pipe, read on the next round
        w.status = status;
        w.stoppedSince = now;  // ... but not for ever, if another process holds the pipe open
      } else if (got < 0 && errno == ECHILD) {
        w.ended = true;
        w.stoppedSince = now;
      }
      if (w.stoppedSince && now - *w.stoppedSince > kStoppedWorkerGrace) gone.push_back(fd);
    }
    for (int fd : gone) {
      Worker& w = running_[fd];
      std::string why = w.ended ? "the worker ended but its output never closed"
                                : "the worker was stopped and did not go on within " +
                                      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kStoppedWorkerGrace).count()) +
                                      " s; it was ended";
      if (!w.ended) {
        kill(w.pid, SIGKILL);
        while (waitpid(w.pid, &w.status, 0) < 0 && errno == EINTR) {
        }
        w.ended = true;
      }
      if (progress_) std::fprintf(stderr, "\n");
      std::fprintf(stderr, "cubefall simulate: seed %llu: %s\n", static_cast<unsigned long long>(SeedOf(w.index)), why.c_str());
      Finish(fd, w, Failed(SeedOf(w.index), why));
    }
  }

  // The worker's record: what it wrote, or why there is none (`forced`, its signal, a loss).
  void Finish(int fd, Worker& w, std::optional<RunRecord> forced) {
    close(fd);
    if (!w.ended)
      while (waitpid(w.pid, &w.status, 0) < 0 && errno == EINTR) {
      }
    uint64_t seed = SeedOf(w.index);
    RunRecord rec;
    std::string error;
    eng::Json j = eng::ParseJsonOrDiscarded(w.out);
    if (forced)
      rec = *forced;
    else if (WIFSIGNALED(w.status))
      rec = Failed(seed, "the run stopped on signal " + std::to_string(WTERMSIG(w.status)));
    else if (auto r = RunRecord::FromJson(j, error); r && WIFEXITED(w.status) && WEXITSTATUS(w.status) == 0)
      rec = *r;
    else
      rec = Failed(seed, "the worker's record was lost");
    if (rec.rc == 2) badData_ = true;
    records_[w.index] = std::move(rec);
    running_.erase(fd);  // its save folder goes with it
    ++done_;
  }

  void Show() {
    auto now = std::chrono::steady_clock::now();
    if (!progress_ || now - lastShown_ < std::chrono::milliseconds(250)) return;
    lastShown_ = now;
    double secs = std::chrono::duration<double>(now - start_).count();
    double rate = secs > 0 ? static_cast<double>(done_) / secs : 0;
    std::string left = rate > 0 ? Clock(static_cast<double>(count_ - done_) / rate) : "?";
    std::fprintf(stderr, "\rruns %zu of %zu, %s runs/s, %s left   ", done_, count_, Fixed(rate, 1).c_str(),
                 left.c_str());
    std::fflush(stderr);
  }

  const size_t count_;
  const std::function<SimOptions(size_t)>& at_;
  const int jobs_;
  const bool progress_;
  std::vector<RunRecord> records_;  // grows as runs start: a long list costs nothing up front
  std::map<int, Worker> running_;   // by the read end of its pipe
  size_t next_ = 0, done_ = 0;
  bool badData_ = false;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastShown_ = start_ - std::chrono::seconds(1);
};

std::vector<RunRecord> RunPool(size_t count, const std::function<SimOptions(size_t)>& at, int jobs, bool progress) {
  return Pool(count, at, jobs, progress).Run();
}

}  // namespace

std::vector<RunRecord> RunSeeds(const SimOptions& options, const SeedList& seeds, int jobs, bool progress) {
  return RunPool(
      seeds.size(),
      [&](size_t i) {
        SimOptions o = options;
        o.seed = seeds[i];
        return o;
      },
      jobs, progress);
}

std::vector<RunRecord> RunMany(const std::vector<SimOptions>& runs, int jobs, bool progress) {
  return RunPool(runs.size(), [&](size_t i) { return runs[i]; }, jobs, progress);
}

}  // namespace app::sim
