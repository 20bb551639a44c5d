// --script FILE: runs a scenario script against the game, headless.
#include <fstream>
#include <iostream>
#include <memory>

#include "app/App.h"
#include "app/Entry.h"
#include "app/scenario/Runner.h"
#include "platform/log/Log.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/store/SettingsStore.h"

namespace at {

int runScript(const AppOptions& options, const std::filesystem::path& executable) {
  AppOptions o = options;
  o.headless = true;  // in-memory store unless --data-dir names a folder
  // Collect from the very start, so that `log` also shows what happened
  // while the game was being set up.
  LogCapture capture;
  SceneEvent::setLogging(o.logEvents);
  auto scriptError = [](const std::string& what) {
    std::cout << "error line 0: " << what << "\n0 passed, 0 failed" << std::endl;
    return 1;
  };
  std::ifstream file;
  std::istream* in = &std::cin;
  if (*o.script != "-") {
    std::error_code ec;
    if (std::filesystem::is_directory(*o.script, ec))
      return scriptError("the script \"" + *o.script + "\" is a folder");
    file.open(*o.script);
    if (!file) return scriptError("cannot read the script \"" + *o.script + "\"");
    in = &file;
  }
  std::unique_ptr<App> app;
  try {
    app = std::make_unique<App>(o, executable);
  } catch (const DataFolderInUse& e) {
    // Said where a person starting it by hand looks, too.
    std::cerr << "armytransport: " << e.what() << std::endl;
    return scriptError(e.what());
  } catch (const std::exception& e) {
    return scriptError(e.what());
  }
  return scenario::runScriptStream(*app, capture, *in, std::cout);
}

}  // namespace at
