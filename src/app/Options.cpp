/*
 * Turns the command line into an AppOptions in one pass from left to right. Two lambdas share the
 * loop index: one consumes the argument after an option, the other parses that argument as a
 * number, and both leave a message in `error` on failure. The first bad option ends the parse with
 * an empty result, so the caller never receives half-filled options. Limits are tested as each
 * option is read, while the rule about which options go together waits for the whole line. When an
 * option with a value is repeated, the last one counts.
 */
#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <filesystem>

namespace at {

namespace {
// Succeeds only if from_chars uses the string up to its last character, so "60s", " 60" and an
// empty string fail, as does a number that does not fit T. A leading plus sign is refused too.
template <typename T>
bool parseNumber(const std::string& s, T& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Run lengths the game accepts: long enough for any soak, short of running
// for ever by a typing mistake.
constexpr double kMaxSeconds = 24 * 3600.0;
// The same span as kMaxSeconds at 60 frames a second: 24 * 3600 * 60 = 5184000 frames.
constexpr long kMaxFrames = 24 * 3600L * 60;
constexpr int kMaxWindowSide = 16384;
}  // namespace

std::string usage() {
  return "usage: armytransport [options]\n"
         "  --headless            run without a window (fixed 1/60 s frames)\n"
         "  --seconds S           run S seconds of game frames, then exit\n"
         "  --frames N            run N frames, then exit\n"
         "  --seed N              seed of the random numbers (default 1)\n"
         "  --script FILE         run a scenario script (- reads standard input)\n"
         "  --log-events          log a line for every scene event that fires (with --script)\n"
         "  --record FILE         write the window session to FILE as a scenario script\n"
         "  --data-dir DIR        keep saved settings in DIR\n"
         "  --content DIR         read scenes and templates from DIR\n"
         "  --check-content       load every scene and template, report problems\n"
         "  --list-types          print the registered component types, one a line\n"
         "  --scene N             start in scene N\n"
         "  --window WxH          window size (default 1280x720)\n"
         "  --fullscreen          start in fullscreen\n"
         "  --offline             report the internet as unreachable\n"
         "  --debug-keys          weather and time-of-day keys in levels (R T D E N)\n"
         "  --screenshot FILE     write a PNG after --seconds and exit\n"
         "  --report-fps S        print frame-time statistics over S seconds and exit\n"
         "  --warmup S            with --report-fps: run S seconds before measuring\n";
}

std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error) {
  AppOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves `i` onto the value it returns, so that the loop does not read the value as an option
    // next. The argument is taken whatever it looks like, even when it begins with dashes.
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    // The type of `out` selects the parse. The seed is unsigned, for example, so "-1" is refused
    // here without a range test of its own.
    auto number = [&](const char* name, auto& out) -> bool {
      auto v = value(name);
      if (!v) return false;
      if (!parseNumber(*v, out)) {
        error = std::string(name) + ": \"" + *v + "\" is not a valid number";
        return false;
      }
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--check-content") {
      o.checkContent = true;
    } else if (a == "--list-types") {
      o.listTypes = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
      o.windowChosen = true;
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--log-events") {
      o.logEvents = true;
    } else if (a == "--record") {
      auto v = value("--record");
      if (!v) return std::nullopt;
      o.record = *v;
    } else if (a == "--debug-keys") {
      o.debugKeys = true;
    } else if (a == "--seconds") {
      double s = 0;
      if (!number("--seconds", s)) return std::nullopt;
      // Written as a negated range because from_chars accepts "nan", which fails both comparisons:
      // this form refuses it, whereas testing s <= 0 || s > kMaxSeconds would let it through.
      if (!(s > 0 && s <= kMaxSeconds)) {
        // By now `i` stands on the value, so argv[i] is the text that was typed and not the
        // option's name.
        error = "--seconds: \"" + std::string(argv[i]) + "\" is not between 0 and 86400 seconds";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--frames") {
      long n = 0;
      if (!number("--frames", n)) return std::nullopt;
      if (n < 1 || n > kMaxFrames) {
        error =
            "--frames: \"" + std::string(argv[i]) + "\" is not between 1 and " + std::to_string(kMaxFrames);
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seed") {
      if (!number("--seed", o.seed)) return std::nullopt;
    } else if (a == "--scene") {
      int n = 0;
      if (!number("--scene", n)) return std::nullopt;
      if (n < 0) {
        error = "--scene: \"" + std::string(argv[i]) + "\" is not a scene number (0 or more)";
        return std::nullopt;
      }
      o.scene = n;
    } else if (a == "--report-fps") {
      double s = 0;
      if (!number("--report-fps", s)) return std::nullopt;
      if (!(s > 0 && s <= 3600)) {
        error = "--report-fps: \"" + std::string(argv[i]) + "\" is not between 0 and 3600 seconds";
        return std::nullopt;
      }
      o.reportFps = s;
    } else if (a == "--warmup") {
      if (!number("--warmup", o.warmup)) return std::nullopt;
      // Zero is allowed here, unlike in --report-fps, because it simply means no warm-up.
      if (!(o.warmup >= 0 && o.warmup <= 3600)) {
        error = "--warmup: seconds must be between 0 and 3600";
        return std::nullopt;
      }
    } else if (a == "--script" || a == "--data-dir" || a == "--content" || a == "--screenshot") {
      auto v = value(a.c_str());
      if (!v) return std::nullopt;
      if (a == "--script") o.script = *v;
      if (a == "--data-dir") o.dataDir = *v;
      if (a == "--content") o.contentDir = *v;
      if (a == "--screenshot") {
        // The picture goes where it is told, or nowhere: a folder is not made
        // on a guess (a typing mistake would scatter folders).
        namespace fs = std::filesystem;
        // A bare name such as "shot.png" has an empty parent path. It means the current folder, so
        // the test for an existing folder below is skipped.
        const fs::path folder = fs::path(*v).parent_path();
        std::error_code ec;
        // With an error_code, is_directory answers false for a path it cannot look up instead of
        // throwing, so the failure is reported through `error` like the others.
        if (v->empty() || fs::is_directory(*v, ec)) {
          error = "--screenshot: \"" + *v + "\" is not a file name";
          return std::nullopt;
        }
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
          error = "--screenshot: the folder \"" + folder.string() + "\" does not exist";
          return std::nullopt;
        }
        o.screenshot = *v;
      }
    } else if (a == "--window") {
      auto v = value("--window");
      if (!v) return std::nullopt;
      o.windowChosen = true;
      // Splits at the first x: "1280x720" gives 1280 and 720. In "1280x720x2" the second x stays
      // in the height text, which then fails to parse.
      auto x = v->find('x');
      // Both sides are parsed before the limits are compared, so the limits apply to the typed
      // size and not to the defaults that the fields start with.
      if (x == std::string::npos || !parseNumber(v->substr(0, x), o.windowWidth) ||
          !parseNumber(v->substr(x + 1), o.windowHeight) || o.windowWidth < 160 || o.windowHeight < 120 ||
          o.windowWidth > kMaxWindowSide || o.windowHeight > kMaxWindowSide) {
        error = "--window: \"" + *v + "\" is not WIDTHxHEIGHT (160x120 to 16384x16384)";
        return std::nullopt;
      }
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  // Tested after the loop because the options may come in any order: --record may be read before
  // the --headless that rules it out.
  if (o.record && (o.headless || o.script || o.checkContent)) {
    error =
        "--record writes a session played in the window; it goes without --headless, --script and "
        "--check-content";
    return std::nullopt;
  }
  return o;
}

}  // namespace at
