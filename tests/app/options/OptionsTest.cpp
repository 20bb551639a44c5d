// Command-line values out of range are usage errors that name the option;
// values within range are taken as given.
#include <gmock/gmock.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.h"

namespace at {
namespace {

using ::testing::HasSubstr;

// Runs parseOptions on argument lists built in memory and checks either the parsed values or the
// text of the error. The helper puts a program name in front, as a real command line has, and
// passes pointers into its own copy of the strings, which lives until the call returns. A refusal
// is an empty optional with the message in error.
std::optional<AppOptions> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "armytransport");
  std::vector<char*> argv;
  argv.reserve(args.size());
  // Pointers are taken only after the insertion above, which can move the strings and would leave
  // earlier pointers dangling.
  for (auto& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, OutOfRangeValuesAreUsageErrors) {
  const std::string missing =
      (std::filesystem::temp_directory_path() / "no-such-folder-xyz" / "a.png").string();
  // The first case of an option tends to spell out the whole range message, later ones just its
  // start. "nan" needs its own case because it compares false with both bounds and slips through a
  // plain below-or-above test.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--seconds", "-1"}, "--seconds: \"-1\" is not between 0 and 86400 seconds"},
      {{"--seconds", "nan"}, "--seconds: \"nan\""},
      {{"--seconds", "inf"}, "--seconds: \"inf\""},
      {{"--seconds", "0"}, "--seconds: \"0\""},
      {{"--seconds", "1e9"}, "--seconds: \"1e9\""},
      {{"--frames", "-5"}, "--frames: \"-5\" is not between 1 and 5184000"},
      {{"--frames", "0"}, "--frames: \"0\""},
      {{"--frames", "99999999999"}, "--frames: \"99999999999\""},
      {{"--report-fps", "-1"}, "--report-fps: \"-1\" is not between 0 and 3600 seconds"},
      {{"--report-fps", "nan"}, "--report-fps: \"nan\""},
      {{"--warmup", "-2"}, "--warmup: seconds must be between 0 and 3600"},
      {{"--scene", "-1"}, "--scene: \"-1\" is not a scene number"},
      {{"--scene", "99999999999"}, "--scene: \"99999999999\" is not a valid number"},
      {{"--seed", "-1"}, "--seed: \"-1\" is not a valid number"},
      {{"--window", "100000x720"}, "--window: \"100000x720\" is not WIDTHxHEIGHT (160x120 to 16384x16384)"},
      {{"--window", "100x50"}, "--window: \"100x50\""},
      {{"--screenshot", missing}, "--screenshot: the folder"},
      {{"--screenshot", "/tmp"}, "--screenshot: \"/tmp\" is not a file name"},
      {{"--seconds"}, "--seconds needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    // Fresh for each case, so an earlier message cannot satisfy the check.
    std::string error;
    EXPECT_FALSE(parse(c.args, error));
    EXPECT_THAT(error, HasSubstr(c.says));
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(missing).parent_path())) << "no folder is made";
}

TEST(Options, ValuesWithinRangeAreTaken) {
  std::string error;
  auto o = parse(
      {"--seconds", "2.5", "--frames", "120", "--report-fps", "10", "--scene", "2", "--seed", "7", "--window",
       "1920x1080", "--screenshot", (std::filesystem::temp_directory_path() / "a.png").string()},
      error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->seconds, 2.5);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->reportFps, 10.0);
  EXPECT_EQ(o->scene, 2);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->windowWidth, 1920);
  EXPECT_EQ(o->windowHeight, 1080);
  // A bare file name has an empty parent path, which must not be refused as a missing folder.
  auto plain = parse({"--screenshot", "shot.png"}, error);  // the current folder
  ASSERT_TRUE(plain) << error;
}

}  // namespace
}  // namespace at
