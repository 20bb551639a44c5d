/*
 * Each line passes through write, which echoes it to stderr and then hands it to the attached
 * sinks. One registry, guarded by its mutex, holds the sinks and the echo switch. LogCapture is a
 * sink that stores lines between its construction and destruction.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <mutex>

namespace at {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<int, log::Sink>> sinks;
  int nextId = 1;
  bool echo = true;
};

// Built on first use, so code that logs during static initialisation finds it ready.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

namespace log {

int addSink(Sink sink) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  int id = r.nextId++;
  r.sinks.emplace_back(id, std::move(sink));
  return id;
}

void removeSink(int id) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.sinks, [id](const auto& s) { return s.first == id; });
}

void setEcho(bool echo) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.echo = echo;
}

void write(LogLevel level, std::string_view text) {
  auto& r = registry();
  LogLine line{level, std::string(text)};
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(r.mutex);
    if (r.echo) {
      // The explicit length is needed because a string_view need not end in a null character.
      std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                   static_cast<int>(text.size()), text.data());
    }
    // Sinks are copied here and called after the lock is released, so a sink may itself log or add
    // and remove sinks without deadlocking.
    for (auto& [id, s] : r.sinks) sinks.push_back(s);
  }
  for (auto& s : sinks) s(line);
}

}  // namespace log

LogCapture::LogCapture() {
  // The sink captures this, so the object must stay at one address while attached.
  id_ = log::addSink([this](const LogLine& l) { lines_.push_back(l); });
}

LogCapture::~LogCapture() { log::removeSink(id_); }

bool LogCapture::contains(std::string_view text) const {
  for (auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::containsError(std::string_view text) const {
  for (auto& l : lines_)
    if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace at
