#pragma once
// The game's log: ordinary and error lines. Lines go to stderr and to any
// attached sinks (tests capture them; the scenario runner reads them back).
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace at {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace log {

using Sink = std::function<void(const LogLine&)>;

// Adds a sink; returns an id for removeSink.
int addSink(Sink sink);
void removeSink(int id);

// Whether lines are echoed to stderr (on by default; tests may quiet it).
void setEcho(bool echo);

void write(LogLevel level, std::string_view text);

inline void info(std::string_view text) { write(LogLevel::Info, text); }
inline void error(std::string_view text) { write(LogLevel::Error, text); }

template <typename... Args>
void info(fmt::format_string<Args...> f, Args&&... args) {
  write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void error(fmt::format_string<Args...> f, Args&&... args) {
  write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace log

// Collects every line written while it lives (for tests and the script runner).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  bool containsError(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int id_;
};

}  // namespace at
