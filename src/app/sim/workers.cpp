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
#include <map>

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
  RunRecord rec;
  rec.seed = options.seed;
  TempFolder temp;
  if (temp.path().empty()) {
    rec.rc = 1;
    rec.message = "cannot make a temporary save folder";
    return rec;
  }
  Simulation run(options, temp.path(), nullptr);
  bool stopped = false;
  rec.rc = Launch([&](const std::string& m) { stopped = true, rec.message = m; }, [&] { return run.Run(); });
  if (!stopped) rec.message = run.message();
  rec.attempts = run.summary().levels();
  return rec;
}

int DefaultJobs() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

namespace {

struct Worker {
  pid_t pid = -1;
  size_t index = 0;  // into the seeds
  std::string out;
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

}  // namespace

std::vector<RunRecord> RunSeeds(const SimOptions& options, const std::vector<uint64_t>& seeds, int jobs,
                                bool progress) {
  std::vector<RunRecord> records(seeds.size());
  std::map<int, Worker> running;  // by the read end of its pipe
  size_t next = 0, done = 0;
  bool badData = false;
  const auto start = std::chrono::steady_clock::now();
  auto lastShown = start - std::chrono::seconds(1);
  std::fflush(nullptr);  // nothing buffered may be written twice

  auto show = [&](bool force) {
    auto now = std::chrono::steady_clock::now();
    if (!progress || (!force && now - lastShown < std::chrono::milliseconds(250))) return;
    lastShown = now;
    double secs = std::chrono::duration<double>(now - start).count();
    double rate = secs > 0 ? static_cast<double>(done) / secs : 0;
    std::string left = rate > 0 ? Clock(static_cast<double>(seeds.size() - done) / rate) : "?";
    std::fprintf(stderr, "\rruns %zu of %zu, %s runs/s, %s left   ", done, seeds.size(), Fixed(rate, 1).c_str(),
                 left.c_str());
    std::fflush(stderr);
  };

  while ((next < seeds.size() && !badData) || !running.empty()) {
    while (!badData && next < seeds.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (pipe2(fds, O_CLOEXEC) != 0) {
        records[next] = Failed(seeds[next], std::string("cannot start a worker: ") + std::strerror(errno));
        ++next, ++done;
        continue;
      }
      pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        SimOptions o = options;
        o.seed = seeds[next];
        std::string text = RunOne(o).ToJson().dump();
        _exit(WriteAll(fds[1], text) ? 0 : 3);
      }
      close(fds[1]);
      if (pid < 0) {
        close(fds[0]);
        records[next] = Failed(seeds[next], std::string("cannot start a worker: ") + std::strerror(errno));
        ++next, ++done;
        continue;
      }
      running[fds[0]] = {pid, next, {}};
      ++next;
    }
    if (running.empty()) break;

    std::vector<pollfd> polls;
    for (auto& [fd, w] : running) polls.push_back({fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), 250) < 0 && errno != EINTR) break;
    for (const pollfd& p : polls) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = running[p.fd];
      char buf[65536];
      ssize_t n = read(p.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        w.out.append(buf, static_cast<size_t>(n));
        continue;
      }
      // End of the worker's output: its record is complete, or it died.
      close(p.fd);
      int status = 0;
      while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
      }
      uint64_t seed = seeds[w.index];
      RunRecord rec;
      std::string error;
      eng::Json j = eng::Json::parse(w.out, nullptr, false);
      if (WIFSIGNALED(status))
        rec = Failed(seed, "the run stopped on signal " + std::to_string(WTERMSIG(status)));
      else if (auto r = RunRecord::FromJson(j, error); r && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        rec = *r;
      else
        rec = Failed(seed, "the worker's record was lost");
      if (rec.rc == 2) badData = true;
      records[w.index] = std::move(rec);
      running.erase(p.fd);
      ++done;
    }
    show(false);
  }
  if (progress) std::fprintf(stderr, "\r%70s\r", "");
  if (badData) {
    // Keep only what ran: the caller reports the data's fault.
    std::vector<RunRecord> ran;
    for (auto& r : records)
      if (r.rc == 2) ran.push_back(r);
    return ran;
  }
  return records;
}

}  // namespace app::sim
