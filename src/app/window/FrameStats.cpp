#include "app/window/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace at {

double FrameStats::total() const { return std::accumulate(samples_.begin(), samples_.end(), 0.0); }

FrameStats::Summary FrameStats::summary() const {
  Summary s;
  s.frames = samples_.size();
  if (samples_.empty()) return s;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  // Nearest-rank percentiles: the smallest sample with at least p of them at or below it.
  auto rank = [&](double p) {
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
