#pragma once
// Frame times collected over a run, summarised for --report-fps.
#include <string>
#include <vector>

namespace at {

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
