#pragma once
// Frame times collected over a run, summarised for --report-fps.
#include <string>
#include <vector>

namespace at {

// Seconds since this process was started (the kernel's start time, to its
// 10 ms tick), so that launch time counts loading the program as well.
double secondsSinceProcessStart();
// The most memory the process has held at once (resident), in MiB.
double peakMemoryMiB();
// Processor time the process has used so far (user + system, all its threads,
// the software renderer's too), in seconds: on a loaded machine, where wall
// frame times stretch with the queue for the cores, this is the honest cost.
double processCpuSeconds();

class FrameStats {
 public:
  void add(double seconds) { samples_.push_back(seconds); }
  std::size_t count() const { return samples_.size(); }
  double total() const;

  struct Summary {
    double meanMs = 0, medianMs = 0, p99Ms = 0;
    std::size_t frames = 0;
  };
  Summary summary() const;
  // "frames 1234 over 10.0 s: mean 8.10 ms, median 7.95 ms, 99th percentile 12.40 ms"
  std::string report() const;

 private:
  std::vector<double> samples_;
};

}  // namespace at
