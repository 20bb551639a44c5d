/*
 * Asks the system for the process's age, peak memory and processor time, and condenses collected
 * frame times into a line of text. Samples are held in seconds; summary() converts to
 * milliseconds, and report() formats its result together with total().
 */
#include "app/window/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace at {

double secondsSinceProcessStart() {
  // Field 22 of /proc/self/stat; the command name (field 2) may hold spaces,
  // so the count starts after its closing parenthesis.
  std::ifstream in("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searched from the end, because the command name may itself contain a parenthesis.
  const auto close = all.rfind(')');
  if (close == std::string::npos) return 0;
  // Skips the parenthesis and the space after it, so the first field read is number 3, where the
  // loop starts counting.
  std::istringstream fields(all.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  timespec now{};
  // The start time counts from boot, time asleep included, so the clock must do the same. At 100
  // ticks per second, 250 ticks mean a start 2.5 s after boot.
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  const double started = static_cast<double>(startTicks) / (ticks > 0 ? ticks : 100.0);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec) - started;
}

double peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& v) {
    return static_cast<double>(v.tv_sec) + 1e-6 * static_cast<double>(v.tv_usec);
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double FrameStats::total() const { return std::accumulate(samples_.begin(), samples_.end(), 0.0); }

FrameStats::Summary FrameStats::summary() const {
  Summary s;
  s.frames = samples_.size();
  // Leaves all figures at 0 and keeps the mean from dividing by zero.
  if (samples_.empty()) return s;
  // Sorts a copy, so the samples keep the order they were added in.
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest-rank percentiles: the smallest sample with at least p of them at or below it.
  auto rank = [&](double p) {
    // With 10 samples, p = 0.5 gives k = 5 and the fifth smallest; p = 0.99 gives 9.9, rounded up
    // to 10, the largest.
    const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(k, 1, sorted.size()) - 1];
  };
  s.meanMs = 1000.0 * total() / static_cast<double>(sorted.size());
  s.medianMs = 1000.0 * rank(0.5);
  s.p99Ms = 1000.0 * rank(0.99);
  return s;
}

std::string FrameStats::report() const {
  const Summary s = summary();
  return fmt::format("frames {} over {:.1f} s: mean {:.2f} ms, median {:.2f} ms, 99th percentile {:.2f} ms",
                     s.frames, total(), s.meanMs, s.medianMs, s.p99Ms);
}

}  // namespace at
