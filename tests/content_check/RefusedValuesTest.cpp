// Values no content may hold are refused by the content check, each with the
// file, the object and the field (or the line) where it stands.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/ContentLibrary.h"
#include "support/FolderTest.h"

namespace at::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A content folder of two scenes: the one under test, and a menu to point at.
class ContentFolder : public testsupport::FolderTest {
 protected:
  ContentFolder() : FolderTest("content-check-") {}

  void SetUp() override {
    FolderTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here; without this the writes below would go on in a folder that was never prepared.
    if (HasFatalFailure()) return;
    // An ofstream makes no folders and write() does not look at its stream, so "scenes" has to
    // exist before the first scene is written.
    fs::create_directories(dir_ / "scenes");
    // The order here gives the scene numbers, Test 0 and Menu 1. The cases rely on it: scene 7 is
    // refused with "scenes 0 to 1", and scene 1 is accepted.
    write(
        "buildlist.json",
        R"({"scenes": [{"name": "Test", "file": "scenes/test.json"}, {"name": "Menu", "file": "scenes/menu.json"}]})");
    write("scenes/menu.json", R"({"objects": []})");
  }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before a
  // library reads it. A file already there is replaced whole.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  // The problems the check finds with `objects` as the test scene's objects.
  std::vector<std::string> check(const std::string& objects) {
    write("scenes/test.json", "{\"objects\": [" + objects + "]}");
    // A library made anew for each call reads the scene just written and carries nothing over from
    // the case before.
    return ContentLibrary(dir_).check();
  }
};

// Makes levels + 1 objects, one inside the other. Each level opens an object and an array, so the
// JSON nests twice as fast as the objects do.
std::string nested(int levels) {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
  s += R"({"name": "Leaf"})";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

// The column in the first case follows from nested(): the wrapper takes 13 characters and two
// levels of depth, each object 27 characters and two more. After 127 objects the depth is 2 + 254
// = 256, and the next brace, at 13 + 127 * 27 + 1 = 3443, is one too deep. Changing either text
// moves that number. 80 objects stay under the JSON limit and so reach the limit on objects.
TEST_F(ContentFolder, RefusesValuesNoSceneMayHold) {
  const struct {
    const char* name;
    std::string objects;
    const char* says;  // besides the file's name
  } cases[] = {
      {"JSON nested 50000 deep", nested(50'000), "test.json:1:3443: nested more than 256 levels deep"},
      {"objects nested 80 deep", nested(80), "objects nest more than 64 levels deep"},
      {"a key twice", R"({"name": "Box", "position": [0, 0, 0], "position": [1, 0, 0]})",
       "key \"position\" appears twice in object \"Box\""},
      {"a position beyond a float", R"({"name": "Far", "position": [1e39, 0, 0]})",
       "/Far: position: element 0 (1e+39) does not fit a float"},
      {"a negative mass", R"({"name": "Crate", "components": [{"type": "Rigidbody", "mass": -5}]})",
       "/Crate: Rigidbody.mass: -5 is outside the range 0.001 to 1e+06"},
      {"a mass of 1e38", R"({"name": "Crate", "components": [{"type": "Rigidbody", "mass": 1e38}]})",
       "/Crate: Rigidbody.mass: 1e+38 is outside the range"},
      {"a negative size", R"({"name": "Wall", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]})",
       "/Wall: BoxCollider.size: -2 is outside the range 0 to 1e+05"},
      {"a wheel of radius 0",
       R"({"name": "Car", "components": [{"type": "Rigidbody"},
           {"type": "VehicleController", "wheels": [{"name": "FL", "radius": 0}]}]})",
       "/Car: VehicleController.wheels: 0 is outside the range 0.05 to 10"},
      {"an engine of 1e38",
       R"({"name": "Car", "components": [{"type": "Rigidbody"}, {"type": "VehicleController", "engineTorque": 1e38}]})",
       "/Car: VehicleController.engineTorque: 1e+38 is outside the range 0 to 1e+06"},
      {"a float field beyond a float",
       R"({"name": "Car", "components": [{"type": "Rigidbody"}, {"type": "VehicleController", "engineStartTime": 1e39}]})",
       "/Car: VehicleController.engineStartTime: 1e+39 does not fit a field of type float"},
      {"an integer beyond an int",
       R"({"name": "C", "components": [{"type": "TestCounter", "count": 4294967296}]})",
       "/C: TestCounter.count: 4294967296 does not fit a field of type int"},
      {"a scene number not in the build list",
       R"({"name": "Welcome", "components": [{"type": "firstLevel", "mainMenuNumber": 7}]})",
       "/Welcome: firstLevel.mainMenuNumber: scene 7 is not in the build list (scenes 0 to 1)"},
      {"a scene name not in the build list",
       R"({"name": "Level", "components": [{"type": "GameControllerNEW", "nextLevelScene": "Nowhere"}]})",
       "/Level: GameControllerNEW.nextLevelScene: there is no scene named \"Nowhere\" in the build list"},
      {"a level card naming a scene not in the build list",
       R"({"name": "Card", "components": [{"type": "GridLevelStarter", "sceneName": "Parking99"}]})",
       "/Card: GridLevelStarter.sceneName: there is no scene named \"Parking99\" in the build list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto problems = check(c.objects);
    // Exactly one problem: a refused value must not set off further complaints. The message guards
    // the empty list, where problems[0] would be out of range.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0]);
    EXPECT_THAT(problems[0], HasSubstr((dir_ / "scenes" / "test.json").string()));
    EXPECT_THAT(problems[0], HasSubstr(c.says));
  }
}

TEST_F(ContentFolder, AcceptsTheSameKindsOfValuesWithinTheLimits) {
  // The raw string opens with a comma because it continues the array after the nested object.
  // 3.4e38 lies just below the largest float, about 3.403e38.
  auto problems = check(nested(40) + R"(,
      {"name": "Car", "position": [3.4e38, 0, 0], "components": [{"type": "Rigidbody", "mass": 50000},
        {"type": "BoxCollider", "size": [3000, 1, 3000]},
        {"type": "VehicleController", "engineTorque": 9000, "wheels": [{"name": "FL", "radius": 0.55}]}]},
      {"name": "Welcome", "components": [{"type": "firstLevel", "mainMenuNumber": 1}]},
      {"name": "Level", "components": [{"type": "GameControllerNEW", "nextLevelScene": "Menu"}]})");
  EXPECT_THAT(problems, ::testing::IsEmpty());
}

}  // namespace
}  // namespace at::test
