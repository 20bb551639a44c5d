#pragma once
// Writes a played session as a scenario script that replays it exactly
// (--record FILE in the window client; docs/scenarios.md, "Recorded
// sessions"): the settings the session started from, the seed, the device
// state and the start scene, then every call that fed the input layer
// (keys, mouse, touches, pad, tilt, screen size), each between the frames
// it came between, and every frame's time step.
//
// It listens at the input layer, below the window's key handling, so that
// whatever the window makes of the keyboard, pad and mouse is what is
// recorded. A pointer or finger going down is noted with the object it
// lands on, so that a reader sees which button was pressed.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/input/Input.h"

namespace at {

class Engine;

namespace scenario {

class SessionRecorder {
 public:
  struct Start {
    unsigned seed = 1;
    std::optional<int> scene;  // --scene N
    std::string contentDir;    // non-empty when not the game's own content
    std::string windowSize;    // "1280x720", for the header
  };

  // Opens `file` for writing and starts listening to the engine's input.
  // Throws std::runtime_error naming the file when it cannot be written.
  SessionRecorder(Engine& engine, const std::filesystem::path& file);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Before the start scene loads: the settings, seed, device state and start.
  void begin(const Start& start);
  // After every engine frame, with the step it ran.
  void frameDone(double step);
  // Writes the frames not written yet and stops listening; false (with the
  // reason logged) when the file could not be written completely.
  bool finish();

  const std::filesystem::path& file() const { return path_; }

 private:
  void heard(const FedInput& f);
  void line(const std::string& text);
  void flushFrames();
  std::string pressedObject(Vec2 position) const;

  Engine& engine_;
  std::filesystem::path path_;
  std::ofstream out_;
  bool finished_ = false;
  long pendingFrames_ = 0;
  double pendingStep_ = 0;
  // The values set at once (not queued for the next frame) that the window
  // repeats every frame; only changes are written.
  std::optional<Vec3> tilt_;
  std::optional<std::pair<int, int>> screen_;
};

}  // namespace scenario
}  // namespace at
