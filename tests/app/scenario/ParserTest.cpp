// The script syntax: words and escapes, comments, variables, targets, every
// command's shape, and the comparison of printed values.
#include <gtest/gtest.h>

#include <map>

#include "app/scenario/Script.h"

namespace at::scenario {
namespace {

// Checks the script parser in layers: splitting a line into words, cutting comments, filling in
// variables, parsing targets and whole commands, and comparing printed values. Split words keep
// their backslashes, so that target parsing can still tell an escaped space, slash or bracket from
// one that separates; unescape removes them once a piece is final. A refusal is an empty result
// with a message in error, and the tables of rejected input look for a telling fragment of that
// message, not its full wording.
TEST(ScriptWords, SplitAtUnescapedSpaceAndKeepEscapes) {
  auto w = splitWords("  get /Named\\ Thing.name   x\\\\y ");
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].text, "get");
  EXPECT_EQ(w[1].text, "/Named\\ Thing.name");
  EXPECT_EQ(w[2].text, "x\\\\y");
  // begin is the offset in the original line: two blanks, "get" and one blank put the second word
  // at 6.
  EXPECT_EQ(w[1].begin, 6u);
  EXPECT_EQ(unescape(w[1].text), "/Named Thing.name");
  EXPECT_EQ(unescape(w[2].text), "x\\y");
  // A backslash with nothing after it has nothing to escape and is kept.
  EXPECT_EQ(unescape("trailing\\"), "trailing\\");
}

TEST(ScriptWords, Comments) {
  // Blanks before the comment go too, but the last case keeps its final space, because the
  // backslash makes it part of the name. An escaped # loses its backslash here and does not start
  // a comment.
  struct Case {
    const char* line;
    const char* kept;
  } cases[] = {
      {"# only a comment", ""},
      {"get TestCounter#2.count   # the third", "get TestCounter#2.count"},
      {"prefs set-string k Level \\#3 # note", "prefs set-string k Level #3"},
      {"   \t ", ""},
      {"get /A\\ ", "get /A\\ "},
  };
  for (auto& c : cases) EXPECT_EQ(stripComment(c.line), c.kept) << c.line;
}

TEST(ScriptWords, Variables) {
  // The value of who carries its own escape, so the name stays one word after it is put into a
  // line. The transparent std::less<> lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> vars{{"who", "/Named\\ Thing"}, {"n", "3"}};
  // Returns a pointer into the map, or null for an unknown name; it stays valid because the map is
  // not changed during the test.
  auto lookup = [&](std::string_view name) -> const std::string* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : &it->second;
  };
  std::string error;
  // A variable name ends at the dot, so $who.position.y looks up "who". An escaped dollar and one
  // with no name after it both come out as a plain "$".
  std::string line = "expect get $who.position.y == $n costs \\$5 or $ alone";
  ASSERT_TRUE(substituteVariables(line, lookup, error)) << error;
  EXPECT_EQ(line, "expect get /Named\\ Thing.position.y == 3 costs $5 or $ alone");
  std::string bad = "get $missing.count";
  EXPECT_FALSE(substituteVariables(bad, lookup, error));
  EXPECT_NE(error.find("$missing"), std::string::npos);
}

TEST(ScriptTargets, Forms) {
  using K = Step::Kind;
  std::string error;
  auto t = parseTarget("CarTransportController.myActiveTrailer:CarParkInTruck.parkingStops[0]", error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->kind, TargetExpr::Kind::Type);
  EXPECT_EQ(t->typeName, "CarTransportController");
  EXPECT_FALSE(t->instance);
  // A dot makes a Field step, a colon a Component step and a bracket an Index step, in the order
  // written. Members a kind does not use hold their defaults, which matters because whole steps
  // are compared.
  std::vector<Step> expected{{K::Field, "myActiveTrailer", 0},
                             {K::Component, "CarParkInTruck", 0},
                             {K::Field, "parkingStops", 0},
                             {K::Index, "", 0}};
  EXPECT_EQ(t->steps, expected);

  t = parseTarget("TestCounter#12", error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->instance, 12u);
  EXPECT_TRUE(t->steps.empty());

  t = parseTarget("Time.timeScale", error);
  ASSERT_TRUE(t) << error;
  // "Time" is a target kind of its own, so only timeScale is left as a step.
  EXPECT_EQ(t->kind, TargetExpr::Kind::Time);
  ASSERT_EQ(t->steps.size(), 1u);

  // A type that merely starts with "Time" is a type.
  t = parseTarget("TimeKeeper.count", error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->kind, TargetExpr::Kind::Type);
}

TEST(ScriptTargets, PathReadingsLongestObjectFirst) {
  std::string error;
  // A dot may belong to an object's name or start a field path, and the text alone cannot tell
  // which. The parser therefore returns every reading it finds possible, the longest object path
  // first.
  auto t = parseTarget("/Root/Car\\ 1.5/Wheel.position.y", error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->kind, TargetExpr::Kind::Path);
  std::vector<std::string> paths;
  for (auto& r : t->readings) paths.push_back(r.objectPath + " | " + describeSteps(r.steps));
  // Splitting inside "Car 1.5" would leave a "/" in the field path, so that
  // reading is not offered.
  std::vector<std::string> expected{"/Root/Car 1.5/Wheel.position.y | ", "/Root/Car 1.5/Wheel.position | .y",
                                    "/Root/Car 1.5/Wheel | .position.y"};
  EXPECT_EQ(paths, expected);

  t = parseTarget("/Canvas/Button:Button", error);
  ASSERT_TRUE(t) << error;
  // The last reading has the shortest object path; here the colon ends the path and starts a
  // component step.
  EXPECT_EQ(t->readings.back().objectPath, "/Canvas/Button");
  EXPECT_EQ(describeSteps(t->readings.back().steps), ":Button");
}

TEST(ScriptTargets, SiblingIndicesBelongToTheName) {
  std::string error;
  auto t = parseTarget("/Trailer[1]/Car[2].position", error);
  ASSERT_TRUE(t) << error;
  std::vector<std::string> paths;
  for (auto& r : t->readings) paths.push_back(r.objectPath + " | " + describeSteps(r.steps));
  // "[2]" followed by a field is the car's index, never a list index of an object.
  std::vector<std::string> expected{"/Trailer[1]/Car[2].position | ", "/Trailer[1]/Car[2] | .position"};
  EXPECT_EQ(paths, expected);
  // Segments hold the bare name and the sibling index apart, whereas objectPath keeps the index in
  // its text.
  std::vector<PathSegment> segments{{"Trailer", 1}, {"Car", 2}};
  EXPECT_EQ(t->readings.back().segments, segments);

  // Only a bracket that ends the segment and holds digits is a sibling index. Without one the
  // index is 0, so "/Car" and "/Car[0]" give the same segment.
  struct Case {
    const char* text;
    PathSegment last;
  } cases[] = {
      {"/Car", {"Car", 0}},
      {"/Car[0]", {"Car", 0}},
      {"/Car\\[1]", {"Car[1]", 0}},  // an escaped bracket is part of the name
      {"/Car[1]x", {"Car[1]x", 0}},  // so is one inside a name
      {"/Car[x]", {"Car[x]", 0}},
      {"/A\\/B", {"A/B", 0}},
      {"/Big\\ Truck[3]", {"Big Truck", 3}},
  };
  for (auto& c : cases) {
    t = parseTarget(c.text, error);
    ASSERT_TRUE(t) << c.text << ": " << error;
    // The front reading takes the longest object path, so its last segment shows how the end of
    // the text was understood.
    EXPECT_EQ(t->readings.front().segments.back(), c.last) << c.text;
  }
}

TEST(ScriptTargets, Rejected) {
  // An index too big for any 64-bit integer gets its own message, apart from a missing or negative
  // one. The last three paths fail because a name between or after slashes is empty.
  struct Case {
    const char* text;
    const char* mentions;
  } cases[] = {
      {"", "missing target"},
      {"3Trucks", "3Trucks"},
      {"Type#", "instance number"},
      {"Type#x", "instance number"},
      {"Type.", "field"},
      {"Type:", "component type"},
      {"Type[", "index"},
      {"Type[-1]", "index"},
      {"Type[99999999999999999999999]", "too large"},
      {"Type.a+b", "+"},
      {"/", "bad object path"},
      {"//A", "bad object path"},
      {"/A/", "bad object path"},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseTarget(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(ScriptCommands, Shapes) {
  std::string error;
  // A line that fails to parse is recorded and replaced by an empty Command, so the later shapes
  // are still tried and no empty optional is dereferenced.
  auto parse = [&](const char* line) {
    auto c = parseCommand(line, error);
    EXPECT_TRUE(c) << line << ": " << error;
    return c.value_or(Command{});
  };
  auto c = parse("expect get TestCounter.count >= 3");
  EXPECT_EQ(c.kind, CommandKind::Expect);
  EXPECT_EQ(c.query.kind, QueryKind::Get);
  EXPECT_EQ(c.compare, CompareOp::Ge);
  EXPECT_EQ(c.expected, "3");

  c = parse("expect text /Canvas/Title == Level  3   complete");
  EXPECT_EQ(c.query.kind, QueryKind::Text);
  // The blanks inside survive, so the expected text comes from the line itself and not from words
  // joined again.
  EXPECT_EQ(c.expected, "Level  3   complete");

  c = parse("until prefs get-int Level 1 >= 2 within 2.5");
  EXPECT_EQ(c.kind, CommandKind::Until);
  EXPECT_EQ(c.query.kind, QueryKind::PrefsGetInt);
  // The number between key and operator is the value for a missing key, kept as text. The next
  // command has none, and the operator must not be mistaken for it.
  EXPECT_EQ(c.query.fallback, "1");
  EXPECT_EQ(c.expected, "2");
  EXPECT_DOUBLE_EQ(c.seconds, 2.5);

  c = parse("expect prefs get-int Level == 4");
  EXPECT_FALSE(c.query.fallback);

  c = parse("expect log contains was not loaded");
  EXPECT_EQ(c.query.kind, QueryKind::Log);
  EXPECT_EQ(c.compare, CompareOp::Contains);
  EXPECT_EQ(c.expected, "was not loaded");

  c = parse("expect scene == 1:Transport 5:Environment");
  EXPECT_EQ(c.expected, "1:Transport 5:Environment");

  c = parse("call GameControllerNEW.gamePausedOptions 0");
  EXPECT_EQ(c.kind, CommandKind::Call);
  EXPECT_EQ(c.argument, "0");

  c = parse("call TestCounter.Say  two words ");
  // Blanks around the argument are dropped; those inside it stay.
  EXPECT_EQ(c.argument, "two words");

  c = parse("set TestCounter.label");
  // No argument at all, which is different from an empty one.
  EXPECT_FALSE(c.argument);

  c = parse("let who = get TestCounter.other");
  EXPECT_EQ(c.kind, CommandKind::Let);
  EXPECT_EQ(c.name, "who");

  c = parse("prefs set-string Name  Big Truck");
  EXPECT_EQ(c.kind, CommandKind::PrefsSetString);
  EXPECT_EQ(c.argument, "Big Truck");

  c = parse("load 3");
  // A number selects the scene by index; anything else, blanks included, is taken as its name.
  EXPECT_EQ(c.sceneIndex, 3);
  c = parse("load Main Menu");
  EXPECT_FALSE(c.sceneIndex);
  EXPECT_EQ(c.name, "Main Menu");

  c = parse("place /Truck at 1 2.5 -3 90");
  EXPECT_EQ(c.kind, CommandKind::PlaceAt);
  EXPECT_DOUBLE_EQ(c.position[2], -3);
  EXPECT_EQ(c.yaw, 90);
  c = parse("place CarTransportController.instantiatedCars[0] into /Trailer/Slot1");
  EXPECT_EQ(c.kind, CommandKind::PlaceInto);
  EXPECT_EQ(c.other.readings.front().objectPath, "/Trailer/Slot1");

  c = parse("click-wired GameControllerNEW.gamePausedOptions 1");
  // Here the type and the operation go into name and op as plain text.
  EXPECT_EQ(c.name, "GameControllerNEW");
  EXPECT_EQ(c.op, "gamePausedOptions");
  EXPECT_EQ(c.argument, "1");

  // With ~= the first "within" is the tolerance and the second the time limit in seconds: 0.01 and
  // then 4. The blanks inside the vector do not end the expected value.
  c = parse("until get /Truck.position ~= (1, 2, 3) within 0.01 within 4");
  EXPECT_EQ(c.compare, CompareOp::Near);
  EXPECT_EQ(c.expected, "(1, 2, 3)");
  EXPECT_DOUBLE_EQ(c.tolerance, 0.01);
  EXPECT_DOUBLE_EQ(c.seconds, 4);

  c = parse("spawn world/deck_trailer at 1 2 -3 90");
  EXPECT_EQ(c.kind, CommandKind::Spawn);
  EXPECT_EQ(c.name, "world/deck_trailer");
  EXPECT_TRUE(c.hasPosition);
  EXPECT_DOUBLE_EQ(c.position[2], -3);
  EXPECT_EQ(c.yaw, 90);
  c = parse("spawn crate");
  EXPECT_FALSE(c.hasPosition);
  c = parse("add TestCounter to /Crate[1]");
  EXPECT_EQ(c.kind, CommandKind::AddComponent);
  EXPECT_EQ(c.name, "TestCounter");
  c = parse("device internet off");
  EXPECT_EQ(c.kind, CommandKind::DeviceInternet);
  EXPECT_EQ(c.argument, "off");
  c = parse("expect count /Crate > 2");
  EXPECT_EQ(c.query.kind, QueryKind::Count);
  c = parse("let gone = exists /Crate");
  EXPECT_EQ(c.query.kind, QueryKind::Exists);

  // What a recorded session is made of.
  c = parse("frames 5 step 0.021");
  EXPECT_EQ(c.frames, 5);
  // Compared exactly, since a recorded step has to come back as the same double for a replay to
  // keep its timing.
  EXPECT_EQ(c.step, 0.021);
  c = parse("launch 3");
  EXPECT_EQ(c.kind, CommandKind::Launch);
  EXPECT_EQ(c.sceneIndex, 3);
  // For the pointer the trailing number is the button and goes into id; for touch, below, the
  // finger number comes first and may be negative.
  c = parse("pointer down 12.5 300 1");
  EXPECT_EQ(c.kind, CommandKind::Pointer);
  EXPECT_EQ(c.op, "down");
  EXPECT_EQ(c.id, 1);
  EXPECT_DOUBLE_EQ(c.position[0], 12.5);
  c = parse("touch move -4 10 20");
  EXPECT_EQ(c.id, -4);
  EXPECT_DOUBLE_EQ(c.position[1], 20);
  c = parse("pad axis leftx -0.25");
  EXPECT_EQ(c.name, "leftx");
  EXPECT_DOUBLE_EQ(c.position[0], -0.25);
  c = parse("screen 1280 720");
  // The size shares fields with other commands: the width is in id and the height in position[0].
  EXPECT_EQ(c.id, 1280);
  EXPECT_DOUBLE_EQ(c.position[0], 720);
  // The largest unsigned 32-bit number, which a signed int could not hold.
  c = parse("seed 4294967295");
  EXPECT_EQ(c.kind, CommandKind::Seed);
  c = parse("device debug-keys on");
  EXPECT_EQ(c.kind, CommandKind::DeviceDebugKeys);

  c = parse("key down escape");
  EXPECT_EQ(c.kind, CommandKind::KeyDown);
  c = parse("input throttle 0.5");
  EXPECT_EQ(c.kind, CommandKind::Input);
}

TEST(ScriptCommands, Rejected) {
  // A fragment in escaped quotes requires the message to cite the offending word. 99999999999 is
  // well formed but does not fit a 32-bit int. "until get X ~= 3 within 2" is refused because a
  // near comparison under until needs both a tolerance and a time limit, and one "within" cannot
  // serve as both.
  struct Case {
    const char* line;
    const char* mentions;
  } cases[] = {
      {"jump", "\"jump\""},
      {"launch 1 2", "\"launch\""},
      {"advance", "seconds"},
      {"advance -1", "\"-1\""},
      {"advance soon", "\"soon\""},
      {"frames 1.5", "\"1.5\""},
      {"call TestCounter", "TARGET.operation"},
      {"call TestCounter.list[0]", "TARGET.operation"},
      {"get", "target"},
      {"get TestCounter.count extra", "\"extra\""},
      {"expect get TestCounter.count", "operator"},
      {"expect get TestCounter.count ~= 3", "\"~=\""},
      {"expect jump == 3", "\"jump\""},
      {"until get TestCounter.count == 3", "within"},
      {"until get TestCounter.count == 3 within ever", "\"ever\""},
      {"let = get TestCounter.count", "NAME = QUERY"},
      {"let 9x = get TestCounter.count", "\"9x\""},
      {"prefs", "prefs"},
      {"prefs get-int", "key"},
      {"prefs set-int K many", "\"many\""},
      {"prefs set-int K 99999999999", "\"99999999999\""},
      {"prefs set-float K", "value"},
      {"prefs drop K", "\"drop\""},
      {"prefs get-int K x", "\"x\""},
      {"load", "scene"},
      {"load -2", "\"-2\""},
      {"key sideways a", "down or up"},
      {"input throttle full", "\"full\""},
      {"place /Truck at 1 2", "into TARGET"},
      {"place /Truck at 1 2 x", "\"x\""},
      {"click-wired Type", "Type.operation"},
      {"click-wired Type.op.more", "Type.operation"},
      {"tap tap", "\"tap\""},
      {"expect get X ~= 3 within -1", "\"-1\""},
      {"until get X ~= 3 within 2", "TOLERANCE"},
      {"spawn", "template"},
      {"spawn crate at 1 2", "at X Y Z"},
      {"spawn crate at 1 2 z", "\"z\""},
      {"add TestCounter /Crate", "TYPE to TARGET"},
      {"add 3x to /Crate", "\"3x\""},
      {"device internet maybe", "internet on"},
      {"exists", "target"},
      {"frames 2 step 0", "\"0\""},
      {"frames 2 step 5", "at most 1 second"},
      {"frames 2 pace 1", "step SECONDS"},
      {"launch now", "\"launch\""},
      {"pointer click 1 2", "down, move or up"},
      {"pointer down 1", "2 numbers"},
      {"pointer down 1 2 3", "mouse button"},
      {"touch down x 1 2", "\"x\""},
      {"touch cancel 1 2", "only a finger"},
      {"pad shake", "connect"},
      {"tilt 1 2", "3 numbers"},
      {"screen 0 100", "\"0\""},
      {"seed -1", "\"seed\""},
      {"release-all now", "\"now\""},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseCommand(c.line, error)) << c.line;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(ScriptCompare, NumbersVectorsAndText) {
  // Numbers compare by value, so "150" equals "150.0", and vectors component by component; vectors
  // of different sizes are simply unequal. Other values compare as text, with case. "nan" equals
  // "nan" here, unlike in floating-point arithmetic, so a script can expect it.
  struct Case {
    const char* actual;
    CompareOp op;
    const char* expected;
    bool result;
  } cases[] = {
      {"150", CompareOp::Eq, "150.0", true},
      {"0.5", CompareOp::Lt, "0.75", true},
      {"10", CompareOp::Gt, "9", true},  // as numbers, not as text
      {"-0", CompareOp::Eq, "0", true},
      {"3", CompareOp::Ge, "3", true},
      {"3", CompareOp::Le, "2", false},
      {"3", CompareOp::Ne, "3", false},
      {"(1, 2, 3)", CompareOp::Eq, "(1.0, 2, 3)", true},
      {"(1, 2, 3)", CompareOp::Ne, "(1, 2)", true},
      {"(1, 2, 3)", CompareOp::Eq, "(1, 2, 4)", false},
      {"Hello world", CompareOp::Eq, "Hello world", true},
      {"Hello world", CompareOp::Ne, "hello world", true},
      {"[/A, /B]", CompareOp::Contains, "/B", true},
      {"", CompareOp::Contains, "x", false},
      {"abc", CompareOp::NotContains, "x", true},
      {"nan", CompareOp::Eq, "nan", true},
  };
  for (auto& c : cases) {
    std::string error;
    auto r = compareValues(c.actual, c.op, c.expected, error);
    // The optional tells whether the two values could be compared at all; the bool inside it is
    // the outcome.
    ASSERT_TRUE(r) << c.actual << " vs " << c.expected << ": " << error;
    EXPECT_EQ(*r, c.result) << c.actual << " vs " << c.expected;
  }
  std::string error;
  // Ordering needs numbers on both sides, so this is an error and not a false result.
  EXPECT_FALSE(compareValues("abc", CompareOp::Lt, "3", error));
  EXPECT_NE(error.find("abc"), std::string::npos);
}

TEST(ScriptCompare, NearWithinATolerance) {
  // A vector is near when each component is: the largest gap in the fourth case is 0.001, within
  // 0.002, while in the fifth 3 and 3.1 differ by 0.1, well over 0.01. The third case sits right
  // at its tolerance.
  struct Case {
    const char* actual;
    const char* expected;
    double tolerance;
    bool result;
  } cases[] = {
      {"1.004", "1", 0.005, true},
      {"1.006", "1", 0.005, false},
      {"-2", "-2.01", 0.01, true},
      {"(1, 2, 3)", "(1.001, 1.999, 3)", 0.002, true},
      {"(1, 2, 3)", "(1, 2, 3.1)", 0.01, false},
      {"nan", "nan", 1, false},  // nothing is near a value that is not a number
  };
  for (auto& c : cases) {
    std::string error;
    auto r = nearlyEqual(c.actual, c.expected, c.tolerance, error);
    ASSERT_TRUE(r) << c.actual << " vs " << c.expected << ": " << error;
    EXPECT_EQ(*r, c.result) << c.actual << " vs " << c.expected;
  }
  std::string error;
  // Different sizes are an error here, whereas compareValues treats them as merely unequal.
  EXPECT_FALSE(nearlyEqual("(1, 2, 3)", "(1, 2)", 1, error));
  EXPECT_NE(error.find("same size"), std::string::npos);
  EXPECT_FALSE(nearlyEqual("Truck", "1", 1, error));
  EXPECT_NE(error.find("Truck"), std::string::npos);
}

TEST(ScriptValues, Bracketed) {
  // Only commas at the outer level separate: the escaped one and those inside the nested brackets
  // stay in their items. Outer blanks are trimmed, escapes are kept, and the comma before the
  // closing bracket adds an empty last item.
  auto items = splitBracketed(" [ /A\\,B , (1, 2), [x, y] ,] ", '[', ']');
  ASSERT_TRUE(items);
  std::vector<std::string> expected{"/A\\,B", "(1, 2)", "[x, y]", ""};
  EXPECT_EQ(*items, expected);
  // Empty brackets hold no items, not one empty item.
  EXPECT_EQ(splitBracketed("()", '(', ')')->size(), 0u);
  // The outer bracket is never closed; the next two fail on an inner bracket left open and on a
  // closing one that was never opened.
  EXPECT_FALSE(splitBracketed("(1, 2", '(', ')'));
  EXPECT_FALSE(splitBracketed("[(1, 2]", '[', ']'));
  EXPECT_FALSE(splitBracketed("[1, 2)]", '[', ']'));
}

}  // namespace
}  // namespace at::scenario
