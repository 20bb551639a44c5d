#pragma once
// A sound clip, named. The game ships no recordings: the window client
// synthesises each clip from its name (audio/output/Synth.h). Here a clip
// is its name plus its length in seconds, which is all that playback needs to
// know when a one-shot has finished; headless runs use the lengths of the
// table in AudioClip.cpp.
//
// In scene files a clip field is written as the clip's name: "horn". An empty
// name is "no clip".
#include <string>
#include <vector>

#include "platform/reflect/Reflect.h"

namespace at {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::string name) : name_(std::move(name)) {}
  AudioClip(const char* name) : name_(name ? name : "") {}

  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  explicit operator bool() const { return !name_.empty(); }
  // Seconds; the table's length, or what the window client reported for it.
  double length() const;
  bool operator==(const AudioClip&) const = default;

 private:
  std::string name_;
};

// The lengths of the clips the game knows. The window client may replace a
// length with that of the clip it synthesised (setLength), so that headless
// and windowed runs agree on when a one-shot ends.
namespace clips {
// Seconds for a clip name. Unknown names play for kDefaultLength seconds
// (with one log line per name, so a misspelt clip in a scene is noticed).
double length(const std::string& name);
bool known(const std::string& name);
void setLength(const std::string& name, double seconds);
std::vector<std::string> names();
inline constexpr double kDefaultLength = 1.0;
}  // namespace clips

// Scene files name clips by text.
template <>
struct Reflect<AudioClip> {
  static FieldType type() { return FieldType{FieldKind::String}; }
  static Value get(const AudioClip& c) { return Value(c.name()); }
  static void set(AudioClip& c, const Value& v);
};

}  // namespace at
