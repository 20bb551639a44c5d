#include "platform/ads/AdWorker.h"

#include <exception>

#include "platform/log/Log.h"

namespace at::ads {

void MainThreadQueue::post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

size_t MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(actions_);
  }
  for (auto& a : batch) {
    try {
      a();
    } catch (const std::exception& e) {
      log::error("advert hand-over: {}", e.what());
    } catch (...) {
      log::error("advert hand-over: unknown exception");
    }
  }
  return batch.size();
}

size_t MainThreadQueue::size() const {
  std::lock_guard lock(mutex_);
  return actions_.size();
}

AdWorker::AdWorker(std::function<void(std::string)> faults) : faults_(std::move(faults)) {
  thread_ = std::thread([this] { run(); });
}

AdWorker::~AdWorker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AdWorker::post(double delay, Job job) {
  if (!job) return;
  {
    std::lock_guard lock(mutex_);
    // Strictly after the clock it was posted at: posted work never runs
    // inside the frame that posted it.
    double due = clock_ + (delay > 0 ? delay : 0);
    if (due <= clock_) due = clock_ + 1e-9;
    jobs_.emplace(std::make_pair(due, nextSeq_++), std::move(job));
  }
  // Nothing posted is due before the clock moves on, so the worker sleeps
  // until advanceTo makes it due.
}

bool AdWorker::dueLocked() const { return !jobs_.empty() && jobs_.begin()->first.first <= clock_; }

bool AdWorker::advanceTo(double now, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (now > clock_) clock_ = now;
  // Most frames nothing is due: the worker is neither woken nor waited for.
  if (!busy_ && !dueLocked()) return true;
  wake_.notify_all();
  return idle_.wait_for(lock, timeout, [this] { return !busy_ && !dueLocked(); });
}

double AdWorker::clock() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

size_t AdWorker::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size() + (busy_ ? 1 : 0);
}

void AdWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || dueLocked(); });
    if (stop_) return;
    auto it = jobs_.begin();
    Job job = std::move(it->second);
    jobs_.erase(it);
    busy_ = true;
    lock.unlock();
    std::string fault;
    try {
      job();
    } catch (const std::exception& e) {
      fault = e.what();
    } catch (...) {
      fault = "unknown exception";
    }
    job = nullptr;  // captured state goes before the main thread is released
    if (!fault.empty() && faults_) faults_(fault);
    lock.lock();
    busy_ = false;
    if (!dueLocked()) idle_.notify_all();
  }
}

}  // namespace at::ads
