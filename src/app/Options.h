#pragma once
// The command line of armytransport.
#include <optional>
#include <string>
#include <vector>

namespace at {

struct AppOptions {
  bool headless = false;
  bool checkContent = false;
  bool listTypes = false;  // print the registered component types and exit
  bool help = false;
  std::optional<double> seconds;  // run this long, then exit
  std::optional<long> frames;     // run this many frames, then exit
  unsigned seed = 1;
  std::optional<std::string> dataDir;  // file store there (default: the user's data folder; headless: memory)
  std::optional<std::string> contentDir;
  std::optional<std::string> script;  // scenario script ("-" = standard input)
  std::optional<int> scene;           // start scene (development)
  bool logEvents = false;             // a log line per fired scene event (scripts)
  std::optional<std::string> record;  // window client: write the session as a scenario script
  // Window client.
  int windowWidth = 1280, windowHeight = 720;
  bool fullscreen = false;
  bool windowChosen = false;  // --window or --fullscreen given: the saved display settings wait
  bool offline = false;
  bool debugKeys = false;  // developer shortcuts in levels (weather, time of day)
  std::optional<std::string> screenshot;
  std::optional<double> reportFps;
  double warmup = 0;               // with reportFps: seconds run before the measured ones
  std::vector<std::string> extra;  // options for other parts of the program
};

// Parses argv; on a bad option returns nothing and sets `error`.
std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error);
std::string usage();

}  // namespace at
