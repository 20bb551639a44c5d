#pragma once
// The game as one object: an engine with every platform plugin, the content
// library and the settings store. Used by the headless loop, the window
// client, the scenario runner and tests.
#include <filesystem>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/content/ContentLibrary.h"
#include "platform/engine/Engine.h"

namespace at {

class App {
 public:
  // Throws std::runtime_error when the content cannot be found or read.
  App(const AppOptions& options, const std::filesystem::path& executable);
  ~App();

  Engine& engine() { return *engine_; }
  ContentLibrary& content() { return *content_; }
  const AppOptions& options() const { return options_; }

  // Loads the start scene (scene 0, or --scene N). False when it fails.
  bool launch();
  // Headless frames of exactly 1/60 s.
  static constexpr double kFrameStep = 1.0 / 60.0;
  void runFrames(long n, double step = kFrameStep);
  void runSeconds(double s);

 private:
  AppOptions options_;
  std::shared_ptr<ContentLibrary> content_;
  std::unique_ptr<Engine> engine_;
};

// --check-content: prints every problem; returns the process exit code.
int checkContent(const AppOptions& options, const std::filesystem::path& executable);
// --list-types: the registered component types, one a line, sorted.
int listTypes();
// --headless without a script.
int runHeadless(const AppOptions& options, const std::filesystem::path& executable);

}  // namespace at
