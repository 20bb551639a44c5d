/*
 * Assembles an engine from the command-line options and drives it frame by frame. The constructor
 * opens the content, hands it to a new engine, picks the settings store, installs the plugins and
 * then applies the device options; launch loads the start scene, after which the frame methods
 * advance it. The content check and the headless run each build an App of their own and turn the
 * outcome into an exit code, whereas the type listing reads the global registry and needs no
 * engine.
 */
#include "app/App.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/MaterialClashes.h"
#include "platform/engine/Plugin.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/store/SettingsStore.h"

namespace at {

App::App(const AppOptions& options, const std::filesystem::path& executable) : options_(options) {
  std::filesystem::path dir =
      options.contentDir ? std::filesystem::path(*options.contentDir) : ContentLibrary::locate(executable);
  content_ = std::make_shared<ContentLibrary>(dir);
  EngineOptions eo;
  eo.seed = options.seed;
  engine_ = std::make_unique<Engine>(eo);
  engine_->setSceneSource(content_);
  if (!content_->layers().empty()) engine_->setLayerNames(content_->layers());
  // Headless runs keep settings in memory unless a folder is named; the
  // window client always keeps them in the user's data folder. A folder held
  // by another copy of the game stops a headless run (DataFolderInUse); a
  // window shows what the other copy saved and says in the menu that it
  // saves nothing.
  const WhenInUse whenInUse = options.headless ? WhenInUse::Refuse : WhenInUse::ReadOnly;
  if (options.dataDir)
    engine_->setPrefs(openFileStore(*options.dataDir, whenInUse));
  else if (!options.headless)
    engine_->setPrefs(openFileStore(defaultDataDir(), whenInUse));
  installPlugins(*engine_);
  if (options.offline) Device::of(*engine_).setInternetReachable(false);
  if (options.debugKeys) Device::of(*engine_).setDebugKeys(true);
}

App::~App() = default;

bool App::launch() {
  int start = options_.scene.value_or(0);
  return engine_->loadSceneNow(start);
}

void App::runFrames(long n, double step) {
  Device& device = Device::of(*engine_);
  // A quit is looked for before each frame, so one requested during a frame lets that frame finish
  // and stops the next. A count of zero or less runs nothing.
  for (long i = 0; i < n && !device.quitRequested(); ++i) engine_->frame(step);
}

// Rounded to the nearest whole frame: 0.5 s gives 30 frames, while 0.004 s is 0.24 of a frame and
// runs none.
void App::runSeconds(double s) { runFrames(static_cast<long>(std::llround(s / kFrameStep))); }

int checkContent(const AppOptions& options, const std::filesystem::path& executable) {
  try {
    AppOptions o = options;
    // Forced on so that a check without --data-dir leaves the player's own settings folder
    // unopened, even when --headless was not given.
    o.headless = true;
    App app(o, executable);
    auto problems = app.content().check();
    // Clashes join the library's own problems, so both kinds are printed alike and either makes
    // the exit code 1.
    for (auto& clash : findMaterialClashes(app.content())) problems.push_back(std::move(clash));
    for (auto& p : problems) std::fprintf(stderr, "content: %s\n", p.c_str());
    std::printf("content check: %d scenes, %zu templates, %zu problems in %s\n", app.content().sceneCount(),
                app.content().templateNames().size(), problems.size(), app.content().dir().string().c_str());
    return problems.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content: %s\n", e.what());
    return 1;
  }
}

int listTypes() {
  std::vector<std::string> names;
  for (const TypeInfo* t : TypeRegistry::global().all()) names.push_back(t->name);
  std::sort(names.begin(), names.end());
  for (const auto& n : names) std::printf("%s\n", n.c_str());
  return 0;
}

int runHeadless(const AppOptions& options, const std::filesystem::path& executable) {
  App app(options, executable);
  if (!app.launch()) return 1;
  // --frames wins when both lengths are given. With neither, the run lasts 10 s, which is 600
  // frames.
  if (options.frames)
    app.runFrames(*options.frames);
  else
    app.runSeconds(options.seconds.value_or(10.0));
  log::info("headless run ended at {:.3f} s of game time, frame {}", app.engine().time().time,
            app.engine().time().frameCount);
  return 0;
}

}  // namespace at
