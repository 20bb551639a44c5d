/*
 * Writes a played session as a scenario script, one command per line, so that it can be replayed
 * without a window. The head of the script restores the settings, seed and device state and then
 * launches the game. After that, an observer on the input layer turns each input that matters into
 * a line, while finished frames are only counted. The count is written out before the next input
 * line, which keeps inputs and frames in the order they happened. Finishing detaches the observer
 * and adds expectations about the frame count and loaded scenes.
 */
#include "app/scenario/SessionRecorder.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "app/App.h"
#include "app/scenario/Runner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/reflect/ObjectPath.h"
#include "platform/reflect/Value.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/EventSystem.h"

namespace at::scenario {

namespace {

// Far below kMaxFramesPerCommand, so a recorded frames line stays within what the parser accepts.
constexpr long kFramesPerLine = 600;

std::string number(double v) { return Value::formatFloat(v); }
std::string point(Vec2 p) { return number(p.x) + " " + number(p.y); }

// A stored string as the rest of a `prefs set-string` line, or nothing when a
// line cannot carry it: "#" and "$" are escaped (comments and variables are
// read before the command), a line break or spaces at the ends cannot be.
std::optional<std::string> restOfLine(const std::string& s) {
  if (s.find_first_of("\n\r") != std::string::npos) return std::nullopt;
  // The parser trims a line, so spaces or tabs at the ends would be lost on replay.
  if (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t'))
    return std::nullopt;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // Escaping the "#" in a\#b would give a\\#b, where the first backslash can be read as escaping
    // the second, so such text is refused.
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '#' || s[i + 1] == '$')) return std::nullopt;
    if (c == '#' || c == '$') out += '\\';
    out += c;
  }
  return out;
}

// Key names as one word ("Left Shift" and "leftshift" are the same key).
std::string keyWord(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

// Replaces an existing file. A failure to create the folder is not reported by itself, because the
// open that follows then fails and throws. The observer is set last and holds `this`, so a
// recorder that threw leaves nothing behind in the input layer. The engine must outlive the
// recorder, as finish() still uses it.
SessionRecorder::SessionRecorder(Engine& engine, const std::filesystem::path& file)
    : engine_(engine), path_(file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  out_.open(file, std::ios::out | std::ios::trunc);
  if (!out_) throw std::runtime_error("--record: cannot write \"" + file.string() + "\"");
  Input::of(engine_).setObserver([this](const FedInput& f) { heard(f); });
}

SessionRecorder::~SessionRecorder() { finish(); }

// Every line goes to the disk at once: a session that ends in a crash is the
// one most worth having whole.
void SessionRecorder::line(const std::string& text) { out_ << text << '\n' << std::flush; }

// Call this before any input or frame arrives: the observer is already listening, and whatever it
// hears goes straight into the file, ahead of the launch line if that is not yet written.
void SessionRecorder::begin(const Start& start) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  line("# Army Car Transport: a session played in the window (" + start.windowSize + "), recorded " + stamp +
       " with --record.");
  line("# It replays without a window to the same state:");
  line("#   armytransport --headless " +
       (start.contentDir.empty() ? std::string() : "--content " + start.contentDir + " ") + "--script " +
       path_.filename().string());
  line("# Below: the saved settings it started from, the start, then every input the game was given,");
  line("# each between the frames it came between (a pointer going down notes what it landed on).");
  // Without this, settings left over where the replay runs would mix with the recorded ones.
  line("prefs clear");
  for (const StoredSetting& s : engine_.prefs().entries()) {
    const std::string key = Value::escapeName(s.key);
    if (s.key.find_first_of("\n\r") != std::string::npos) {
      line("# a key with a line break in its name cannot be written here");
      continue;
    }
    if (const int* i = std::get_if<int>(&s.value)) {
      line("prefs set-int " + key + " " + std::to_string(*i));
    } else if (const float* f = std::get_if<float>(&s.value)) {
      if (std::isfinite(*f))
        line("prefs set-float " + key + " " + number(*f));
      else
        line("# prefs " + key + " holds " + number(*f) + ", which a script cannot set");
    } else if (auto text = restOfLine(std::get<std::string>(s.value))) {
      // An empty string is written as the key with nothing after it.
      line("prefs set-string " + key + (text->empty() ? "" : " " + *text));
    } else {
      line("# prefs " + key + " holds a text a script line cannot carry (a line break, edge spaces)");
    }
  }
  line("seed " + std::to_string(start.seed));
  Device& device = Device::of(engine_);
  line(std::string("device internet ") + (device.internetReachable() ? "on" : "off"));
  // Internet is written in both states, these two only when on.
  if (device.debugKeys()) line("device debug-keys on");
  if (device.consentRegion()) line("device consent on");
  line(start.scene ? "launch " + std::to_string(*start.scene) : "launch");
}

void SessionRecorder::frameDone(double step) {
  if (finished_) return;
  // A frames line carries a single step, so frames counted at the old step must be written before
  // pendingStep_ changes.
  if (pendingFrames_ > 0 && step != pendingStep_) flushFrames();
  pendingStep_ = step;
  // A long stretch without input is written every ten seconds or so, so
  // that a crash in it loses at most that much of the session.
  if (++pendingFrames_ >= kFramesPerLine) flushFrames();
}

void SessionRecorder::flushFrames() {
  while (pendingFrames_ > 0) {
    // A count of 1300 would become lines of 600, 600 and 100.
    const long n = std::min(pendingFrames_, kFramesPerLine);
    std::string text = "frames " + std::to_string(n);
    if (pendingStep_ != App::kFrameStep) text += " step " + number(pendingStep_);
    line(text);
    pendingFrames_ -= n;
  }
}

// Returns a note to append to a press line: the object that takes the press, or the one hit if
// none takes it, or nothing when the ray hits nothing. The " #" makes it a script comment, so it
// has no effect on replay.
std::string SessionRecorder::pressedObject(Vec2 position) const {
  GameObject* hit = EventSystem::of(engine_).raycast(position);
  if (!hit) return {};
  GameObject* taker = pressTaker(hit);
  return "  # " + referencePath(taker ? *taker : *hit);
}

// Inputs that change nothing are dropped before the frame count is flushed, so they neither add a
// line nor split a run of frames. For the rest, the flush must come before the line, or the replay
// would give the input too early.
void SessionRecorder::heard(const FedInput& f) {
  if (finished_) return;
  using K = FedInput::Kind;
  // What is set again every frame with the same value changes nothing.
  if (f.kind == K::Acceleration) {
    // tilt_ is empty at first, so the first reading is written even if it is zero.
    if (tilt_ && *tilt_ == f.vector) return;
    tilt_ = f.vector;
  }
  if (f.kind == K::ScreenSize) {
    // Clamped before comparing, so sizes that clamp alike count as unchanged: 0 by 0 is kept as 1
    // by 1, and a repeat of it is dropped.
    std::pair<int, int> size{std::clamp(f.id, 1, 16384), std::clamp(static_cast<int>(f.value), 1, 16384)};
    if (screen_ && *screen_ == size) return;
    screen_ = size;
  }
  // A name the game does not know changes nothing either (the window reports
  // keys the game has no use for).
  if (f.kind == K::Key && !Input::isKnownKey(f.name)) return;
  flushFrames();
  // Button 0 is left out of the line, while touch lines below always give their finger, 0
  // included.
  const std::string button = f.id > 0 ? " " + std::to_string(f.id) : "";
  switch (f.kind) {
    case K::Key:
      line(std::string("key ") + (f.down ? "down " : "up ") + keyWord(f.name));
      return;
    case K::PointerDown:
      line("pointer down " + point(f.position) + button + pressedObject(f.position));
      return;
    case K::PointerMove:
      line("pointer move " + point(f.position));
      return;
    case K::PointerUp:
      line("pointer up " + point(f.position) + button);
      return;
    case K::Scroll:
      line("scroll " + point(f.position));
      return;
    case K::TouchDown:
      line("touch down " + std::to_string(f.id) + " " + point(f.position) + pressedObject(f.position));
      return;
    case K::TouchMove:
      line("touch move " + std::to_string(f.id) + " " + point(f.position));
      return;
    case K::TouchUp:
      line("touch up " + std::to_string(f.id) + " " + point(f.position));
      return;
    case K::TouchCancel:
      line("touch cancel " + std::to_string(f.id));
      return;
    case K::Acceleration:
      line("tilt " + number(f.vector.x) + " " + number(f.vector.y) + " " + number(f.vector.z));
      return;
    case K::PadButton:
      line(std::string("pad ") + (f.down ? "down " : "up ") + keyWord(f.name));
      return;
    case K::PadAxis:
      line("pad axis " + keyWord(f.name) + " " + number(f.value));
      return;
    case K::PadConnected:
      line(f.down ? "pad connect" : "pad disconnect");
      return;
    case K::ScreenSize:
      // Uses the clamped size stored above, not the raw values of the input.
      line("screen " + std::to_string(screen_->first) + " " + std::to_string(screen_->second));
      return;
    case K::ReleaseAll:
      line("release-all");
      return;
  }
}

// Can be called more than once: later calls, the destructor's included, write nothing and return
// the state of the stream. finished_ makes heard() and frameDone() ignore what still comes, but
// flushFrames() does not check it, so the last frames are still written.
bool SessionRecorder::finish() {
  if (finished_) return static_cast<bool>(out_);
  finished_ = true;
  if (Input* in = engine_.service<Input>()) in->setObserver({});
  flushFrames();
  // Where the session ended, so that a replay that went elsewhere says so.
  std::string scenes;
  // The active scene goes first, then the others in loaded order, for example "1:Main 3:Extra".
  for (const Scene* s : engine_.loadedScenes())
    if (s == engine_.activeScene()) scenes = std::to_string(s->buildIndex()) + ":" + s->name();
  for (const Scene* s : engine_.loadedScenes())
    if (s != engine_.activeScene()) scenes += " " + std::to_string(s->buildIndex()) + ":" + s->name();
  line("# The session ended here.");
  line("expect get Time.frameCount == " + std::to_string(engine_.time().frameCount));
  if (!scenes.empty()) line("expect scene == " + scenes);
  out_.flush();
  // Read after the flush, so that a failure to write buffered text counts too. Stream errors stay
  // set, so one from any earlier line also shows here.
  const bool ok = static_cast<bool>(out_);
  out_.close();
  if (!ok)
    log::error("--record: the session could not be written completely to {}", path_.string());
  else
    log::info("session recorded to {}", path_.string());
  return ok;
}

}  // namespace at::scenario
