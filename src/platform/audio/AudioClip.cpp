/*
 * Maps clip names to lengths in seconds through one process-wide table, which a source reads when
 * it starts a voice. The table begins with built-in lengths, setLength() adds or replaces entries,
 * and other names fall back to a default. One mutex guards both the lengths and the set of names
 * already logged, so the functions in clips lock it before touching either.
 */
#include "platform/audio/AudioClip.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/log/Log.h"

namespace at {

namespace {

// Lengths in seconds of the clips the game's scenes name. Loops (engine,
// music, siren, rain) have the length of one pass.
struct ClipTable {
  std::mutex mutex;
  std::map<std::string, double, std::less<>> lengths{
      {"click", 0.12},      {"button", 0.12},      {"purchase", 0.8},     {"coin", 0.4},
      {"cash", 1.2},        {"checkpoint", 0.9},   {"horn", 0.8},         {"car_horn", 0.6},
      {"truck_horn", 1.1},  {"engine", 2.0},       {"truck_engine", 2.0}, {"crane_motor", 2.0},
      {"feet", 1.5},        {"hydraulic", 1.5},    {"typing", 0.08},      {"taktak", 0.08},
      {"music_menu", 32.0}, {"music_game", 32.0},  {"music_dog", 32.0},   {"music_runner", 32.0},
      {"siren", 2.0},       {"police_siren", 2.0}, {"alarm", 1.6},        {"friendly", 0.7},
      {"nitro", 2.5},       {"jump", 0.6},         {"win", 2.4},          {"fireworks", 3.0},
      {"thunder", 3.5},     {"rain", 4.0},         {"bark", 0.5},         {"explosion", 1.8},
      {"crash", 0.9},       {"hit", 0.3},          {"level_up", 1.2},     {"turn", 0.25},
      {"load", 0.6},        {"splash", 1.0},       {"water_jet", 2.0},    {"whoosh", 0.5},
      {"wipers", 1.0},      {"pass", 0.5},         {"fail", 1.5},         {"door", 0.7}};
  std::set<std::string, std::less<>> warned;
};

// Built on the first call; C++ runs that initialisation once even if several threads arrive
// together.
ClipTable& table() {
  static ClipTable t;
  return t;
}

}  // namespace

double AudioClip::length() const { return clips::length(name_); }

namespace clips {

double length(const std::string& name) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  if (auto it = t.lengths.find(name); it != t.lengths.end()) return it->second;
  // insert().second is true only when the name was not yet in the set, which limits the log to its
  // first lookup.
  if (t.warned.insert(name).second)
    log::info("sound clip \"{}\" is not in the clip table; it plays for {} s", name, kDefaultLength);
  return kDefaultLength;
}

bool known(const std::string& name) {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  return t.lengths.count(name) != 0;
}

void setLength(const std::string& name, double seconds) {
  // Written as !(seconds > 0) so that NaN is refused along with zero and negatives. Voices copy
  // their length when they start, so a new value affects later plays only.
  if (name.empty() || !(seconds > 0)) return;
  auto& t = table();
  std::lock_guard lock(t.mutex);
  t.lengths[name] = seconds;
}

std::vector<std::string> names() {
  auto& t = table();
  std::lock_guard lock(t.mutex);
  std::vector<std::string> out;
  for (auto& [n, _] : t.lengths) out.push_back(n);
  return out;
}

}  // namespace clips

void Reflect<AudioClip>::set(AudioClip& c, const Value& v) {
  // Null in a scene value means no clip, the same as an empty name.
  if (v.isNull()) {
    c = {};
    return;
  }
  if (v.kind() != Value::Kind::String) detail::conversionFailed(type(), v);
  c = AudioClip(v.asString());
}

}  // namespace at
