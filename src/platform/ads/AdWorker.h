#pragma once
// The local advert provider's own thread, and the queue that hands work back
// to the main thread.
//
// The worker runs jobs on a clock that the main thread moves forward once a
// frame (advanceTo, with the frame's real time). A job posted at clock t for
// a delay d becomes due at t + d, and always after the clock it was posted
// at, so it runs during a later advanceTo. advanceTo returns once every job
// that is due has run, including jobs that due jobs posted. So although the
// work really happens on another thread (and callbacks really arrive there),
// what reaches the main thread in which frame depends only on the frames'
// times: a seeded headless run plays the same every time.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace at::ads {

// Work for the main thread, posted from any thread, run by drain().
class MainThreadQueue {
 public:
  void post(std::function<void()> action);
  // Main thread: runs what was posted before the call (in order); actions
  // posted while draining wait for the next drain. Returns how many ran.
  size_t drain();
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> actions_;
};

class AdWorker {
 public:
  using Job = std::function<void()>;
  // `faults` receives the message of a job that threw (on the worker thread).
  explicit AdWorker(std::function<void(std::string)> faults = {});
  ~AdWorker();
  AdWorker(const AdWorker&) = delete;
  AdWorker& operator=(const AdWorker&) = delete;

  // Runs `job` on the worker once the clock has passed `delay` seconds from now.
  void post(double delay, Job job);
  // Main thread: moves the clock to `now` (never back) and waits until every
  // due job has run. False when `timeout` passed first (a job is stuck).
  bool advanceTo(double now, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
  double clock() const;
  size_t pending() const;
  std::thread::id threadId() const { return thread_.get_id(); }

 private:
  void run();
  bool dueLocked() const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::map<std::pair<double, std::uint64_t>, Job> jobs_;
  std::uint64_t nextSeq_ = 0;
  double clock_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  std::function<void(std::string)> faults_;
  std::thread thread_;
};

}  // namespace at::ads
