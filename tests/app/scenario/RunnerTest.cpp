// The runner's output over the test scenes: one line per query, FAIL and
// error lines, the summary and the exit code, and that nothing a script names
// wrongly takes the game down.
#include <gtest/gtest.h>

#include <sstream>

#include "app/App.h"
#include "app/scenario/Runner.h"
#include "platform/log/Log.h"
#include "platform/reflect/SceneEvent.h"
#include "platform/reflect/Value.h"

namespace at::scenario {
namespace {

// Both halves of a run are kept because either can go wrong alone: a script can print the right
// text and still end with the wrong exit code, and the callers compare the two separately.
struct ScriptRun {
  std::string output;
  int exitCode = 0;
};

// Builds an App of its own for each call, so the loaded scene, script variables, clock and spawned
// objects of one script cannot reach the next. What outlives a call is process-wide state such as
// the log echo and the event logging switch, and those have to be put back by whoever changes
// them.
ScriptRun runScript(const std::string& script) {
  // Echo goes off before the App exists, so its start-up messages stay out of the test output as
  // well. The switch is global and not tied to this App.
  log::setEcho(false);
  ScriptRun r;
  {
    // Declared before the App, so it is constructed first and destroyed last. Lines logged while
    // the App starts, runs or shuts down therefore come while the capture is still alive. Swapping
    // the two declarations would end the capture before the App that logs.
    LogCapture capture;
    AppOptions options;
    options.headless = true;
    // The expected texts depend on what this content holds: after launch there are 5 TestCounters,
    // and the build list has 6 scenes. Adding a counter to the start scene or a scene to the list
    // changes error messages in several cases, and can shift the numbers in names such as
    // TestCounter#2.
    options.contentDir = AT_SCENARIO_CONTENT;
    App app(options, "");
    std::istringstream in(script);
    std::ostringstream out;
    // The runner reads the script from one stream and writes to the other, so the script goes
    // through the same line reading and line counting as a longer input would. The App is only
    // built here; scripts that need a scene have to launch or load one themselves.
    r.exitCode = runScriptStream(app, capture, in, out);
    // Copied out here because the stream ends with this block, while the result is returned after
    // it.
    r.output = out.str();
  }
  // Comes after the closing brace, so the App is already destroyed and its shutdown messages are
  // not echoed either. Later tests get the echo back.
  log::setEcho(true);
  return r;
}

// A row of the table below. The pointers refer to string literals, which last as long as the
// program, so rows can be copied freely and own nothing.
struct Case {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores, as GoogleTest requires.
  const char* name;
  const char* script;
  // Blank lines matter. The first case opens with one because scene prints an empty line before
  // launch, and setting a label to nothing makes the later get print an empty line as well.
  const char* output;
  // 1 as soon as the runner prints an error or FAIL line, even when the summary says 0 failed, as
  // in WiredButtonsNeedAMatch. An error the game itself logs does not count:
  // LogShowsLinesSinceTheLastLogCommand shows one and still ends with 0.
  int exitCode;
};

// Empty because runScript sets up and tears down everything; the class exists to carry the
// parameter and to name the suite.
class RunnerOutput : public ::testing::TestWithParam<Case> {};

TEST_P(RunnerOutput, PrintsExactly) {
  const Case& c = GetParam();
  ScriptRun r = runScript(c.script);
  // Compares the whole text at once, so an extra, missing or reordered line fails, and so does a
  // difference in spaces. This and the next check are EXPECTs, so a wrong text does not hide a
  // wrong exit code.
  EXPECT_EQ(r.output, c.output);
  EXPECT_EQ(r.exitCode, c.exitCode);
}

const Case kCases[] = {
    {"QueriesPrintOneLineEach",
     R"~(scene
launch
scene
get TestCounter.count
get /Named\ Thing
get /Named\ Thing:TestLabel.text
get /Named\ Thing.position
get TestCounter#2.numbers
get TestCounter#2.info
get TestCounter#2.mode
get TestCounter#2.friends
get TestCounter#2.peer
get TestCounter#1.enabled
active TestCounter#1
text /Named\ Thing
fill TestGauge
get Time.time
frames 1
get Time.deltaTime
get Time.frameCount
)~",
     R"~(
0:Start
0
/Named\ Thing
Hello world
(1, 2, 3)
[1, 2, 3]
{title: first, level: 2, spot: (0, 1, 0)}
Running
[/Clock, /Panel/Hidden]
/Clock
true
false
Hello world
1
0
0.016666668
1
0 passed, 0 failed
)~",
     0},
    {"ChecksCountAndFailLinesShowWhatWasRead",
     R"~(launch
# a comment, then a blank line

expect get TestCounter.count == 0
expect get TestCounter.count == 5   # wrong on purpose
expect text /Named\ Thing contains world
until get TestCounter.count == 1 within 0.5
until get TestCounter.count == 1 within 1
)~",
     R"~(FAIL line 5: expect get TestCounter.count == 5 (got 0)
FAIL line 7: until get TestCounter.count == 1 within 0.5 (got 0)
3 passed, 2 failed
)~",
     1},
    {"VariablesKeepPrintedValues",
     R"~(launch
let who = get TestCounter#2.other
get $who.name
let n = get TestCounter#2.numbers[1]
call TestCounter.Twice $n
expect get $who:TestLabel.text == Hello world
)~",
     R"~(Named Thing
4
1 passed, 0 failed
)~",
     0},
    {"OperationsPrintWhatTheyReturn",
     R"~(launch
call TestCounter.IsBig
call TestCounter.Bump
call TestCounter.Twice 21
call TestCounter.Say two  words
get TestCounter.label
set TestCounter.amount 0.1
get TestCounter.amount
set TestCounter.label
get TestCounter.label
)~",
     R"~(false
42
two  words
0.1

0 passed, 0 failed
)~",
     0},
    {"OperationsWithoutArgumentsReadLikeFields",
     R"~(launch
get TestCounter.IsBig
set TestCounter.count 5
expect get TestCounter.IsBig == true
get TestCounter#2.peer.IsBig
get TestCounter#2.friends[0]:TestCounter.IsBig
until get TestCounter.IsBig == false within 0.1
get TestCounter.Twice
get TestCounter.Bump
get TestCounter.Walk
set TestCounter.IsBig false
get TestCounter.IsBig.x
get TestCounter.count
)~",
     R"~(false
true
true
FAIL line 7: until get TestCounter.IsBig == false within 0.1 (got true)
error line 8: TestCounter.Twice is an operation that takes an argument (int); use call
error line 9: TestCounter.Bump is an operation that returns nothing; use call
error line 10: TestCounter.Walk is an operation that returns nothing; use call
error line 11: TestCounter.IsBig cannot be set
error line 12: TestCounter.IsBig is a bool and has no field "x"
5
1 passed, 1 failed
)~",
     1},
    {"SpawnAddExistsCountAndNear",
     R"~(launch
spawn crate
spawn crate at 1 2 3 90
count /Crate
exists /Crate[1]/Lid
exists /Crate[2]
exists TestCounter#2.peer
exists TestCounter#2.numbers[5]
exists Nope
get /Crate[1].eulerAngles
add TestCounter to /Crate[1]/Lid
set /Crate[1]/Lid:TestCounter.label lid
get TestCounter#4.label
count TestCounter#2.numbers
count TestCounter.count
count /Nowhere
expect get /Crate[1].position ~= (1, 2.004, 3) within 0.005
expect get /Crate[1].position ~= (1, 2.1, 3) within 0.01
expect get /Crate[1].position.x ~= 1.004 within 0.005
expect get /Crate.name ~= 1 within 0.01
call /Crate:TestCounter.DestroySelf
call /Crate[1]/Lid:TestCounter.DestroySelf
expect exists /Crate[1]/Lid:TestCounter == false
frames 1
exists /Crate[1]/Lid:TestCounter
spawn nowhere
add Nope to /Crate
add TestCounter to /Nowhere
)~",
     R"~(/Crate
/Crate[1]
1
true
false
true
false
error line 9: unknown component type "Nope"
(0, 90, 0)
lid
3
error line 15: TestCounter.count is a int; count counts an object's children or a list's items
error line 16: no object "/Nowhere"
FAIL line 18: expect get /Crate[1].position ~= (1, 2.1, 3) within 0.01 (got (1, 2, 3))
error line 20: "~=" compares numbers or vectors, got "Crate"
error line 21: /Crate (/Crate) has no TestCounter component
false
error line 26: spawn: there is no template named "nowhere" (see the log)
error line 27: unknown component type "Nope"
error line 28: no object "/Nowhere"
3 passed, 2 failed
)~",
     1},
    {"ReadingsOfLooksSoundsParticlesAndAnimators",
     R"~(launch
spawn crate
get /Crate:MeshRenderer.material.name
get /Crate:MeshRenderer.material.color
get /Crate:Renderer.materialProperties[0].shader
get /Crate:AudioSource.isPlaying
call /Crate:AudioSource.Play
get /Crate:AudioSource.isPlaying
get /Crate:ParticleEffect.isPlaying
call /Crate:ParticleEffect.Play
get /Crate:ParticleEffect.isPlaying
get /Crate:Animator.values
get /Crate:Animator.currentStateName
call /Crate:Animator.SetBoolTrue Open
frames 1
get /Crate:Animator.values.Open
get /Crate:Animator.currentStateName
)~",
     R"~(/Crate
Crate Wood
(1, 1, 1, 1)
Standard
false
true
false
true
{Open: false, Weight: 2.5}
Shut
true
Open
0 passed, 0 failed
)~",
     0},
    {"LogShowsLinesSinceTheLastLogCommand",
     R"~(launch
log
call TestCounter.Note hello
call TestCounter.Fail
log
log
)~",
     R"~(scene 0 (Start) loaded
--
note from Clock: hello
error: operation Fail of TestCounter on /Clock failed: TestCounter failed on purpose
--
--
0 passed, 0 failed
)~",
     0},
    {"UnknownNamesAreErrorLinesAndTheRunGoesOn",
     R"~(launch
jump
get Nope.count
get /Nowhere/Thing.name
get TestCounter#9.count
get TestCounter.nope
get /Clock.nope
call TestCounter.Jump
get Time.never
get Time
get $missing
get TestCounter.count
)~",
     R"~(error line 2: unknown command "jump"
error line 3: unknown component type "Nope"
error line 4: no object "/Nowhere/Thing"
error line 5: TestCounter#9: there are 5 TestCounters in the loaded scenes
error line 6: TestCounter has no field "nope"
error line 7: /Clock has no field "nope" (an object has name, tag, layer, activeSelf, position, localPosition, eulerAngles, localEulerAngles, localScale and parent; name a component with :Type)
error line 8: TestCounter has no operation "Jump"
error line 9: Time has no field "never" (time, unscaledTime, deltaTime, timeScale, frameCount, fixedDeltaTime, realtime)
error line 10: Time needs a field (time, unscaledTime, deltaTime, timeScale, frameCount, fixedDeltaTime, realtime)
error line 11: unknown variable "$missing"
0
0 passed, 0 failed
)~",
     1},
    {"BadArgumentsAndValues",
     R"~(launch
call TestCounter.Add
call TestCounter.Add lots
call TestCounter.Bump 3
call TestCounter.Point /Nowhere
set TestCounter.count many
set TestCounter.numbers [1, x]
set TestCounter.mode Sideways
set TestCounter#2.info.spot (1, 2)
set TestCounter.nope 3
set Time.time 3
set Time.timeScale -1
set /Clock.layer Nowhere
set /Clock.parent /Clock
set TestCounter#2.info.title
get TestCounter#2.info.title
expect get Nope.count == 1
)~",
     R"~(error line 2: Add needs an argument (float)
error line 3: argument of Add: "lots" is not a number
error line 4: Bump takes no argument, got "3"
error line 5: no object "/Nowhere"
error line 6: TestCounter.count: "many" is not an integer
error line 7: TestCounter.numbers[1]: "x" is not an integer
error line 8: TestCounter.mode: "Sideways" is not one of Idle, Running, Done
error line 9: TestCounter#2.info.spot: "(1, 2)" is not a vector3 such as (1, 2, 3)
error line 10: TestCounter has no field "nope"
error line 11: Time.time cannot be set
error line 12: the time scale cannot be negative
error line 13: /Clock.layer: "Nowhere" is not a layer (a name or 0 to 31)
error line 14: cannot make /Clock a child of /Clock (it would contain itself)

error line 17: unknown component type "Nope"
0 passed, 1 failed
)~",
     1},
    {"NullDestroyedAndOutOfRangeAreErrors",
     R"~(launch
get TestCounter#2.numbers[3]
set TestCounter#2.peer null
get TestCounter#2.peer.label
call TestCounter#2.peer.Bump
active TestCounter#2.peer
call /Clock:TestCounter.DestroySelf
frames 1
get TestCounter#1.friends[0]
get TestCounter#1.friends[0].name
get /Clock.name
get TestCounter.label
)~",
     R"~(error line 2: TestCounter#2.numbers[3]: index 3 is out of range (TestCounter#2.numbers has 3 items)
error line 4: TestCounter#2.peer is null
error line 5: TestCounter#2.peer is null
error line 6: TestCounter#2.peer is null
null
error line 10: TestCounter#1.friends[0] is null
error line 11: no object "/Clock"
links
0 passed, 0 failed
)~",
     1},
    {"ScenesAndLoads",
     R"~(load 9
load Elsewhere
launch
load Field
scene
frames 1
scene
get TestCounter.label
load Broken
frames 1
scene
)~",
     R"~(error line 1: load: there is no scene 9 (the build list has 6)
error line 2: load: there is no scene named "Elsewhere"
0:Start
1:Field
field
1:Field
0 passed, 0 failed
)~",
     1},
    {"WiredButtonsNeedAMatch",
     R"~(launch
click-wired TestCounter.Bump
)~",
     R"~(error line 2: click-wired: no active, interactable button calls TestCounter.Bump
0 passed, 0 failed
)~",
     1},
    {"FingersCannotPressWhatIsHiddenOrCovered",
     R"~(launch
load Buttons
frames 1
click /Canvas/Covered
click /Hidden\ Canvas/Ghost
click /Score
release /Canvas/Hold
press /Canvas/Hold
press /Canvas/Hold
key down sideways
click-wired TestCounter.Add 3
click-wired TestCounter.Jump
click-wired TestCounter.Add many
text /Score
get /Score:TestCounter.amount
)~",
     R"~(error line 4: click: /Canvas/Covered is covered by /Canvas/Blocker at (960, 240)
error line 5: click: /Hidden Canvas/Ghost is not shown (it or a parent is inactive, or its canvas is hidden)
error line 6: click: /Score has no button or other pointer handler
error line 7: release: /Canvas/Hold is not pressed (press it first)
error line 9: press: /Canvas/Hold is already pressed
error line 10: key: unknown key name "sideways" (letters, digits, space, escape, up, down, left, right, return...)
error line 11: click-wired: no active, interactable button calls TestCounter.Add with 3
error line 12: TestCounter has no operation "Jump"
error line 13: argument of Add: "many" is not a number
error line 14: /Score has no text label
0
0 passed, 0 failed
)~",
     1},
    {"ReleaseWiredLetsGoOfTheHeldButton",
     R"~(load Buttons
frames 1
release-wired TestCounter.Say held
press-wired TestCounter.Say held
get /Score:TestCounter.label
release-wired TestCounter.Say held
get /Score:TestCounter.label
press /Canvas/Hold
release-wired TestCounter.Say let go
get /Score:TestCounter.label
)~",
     R"~(error line 3: release-wired: no held button calls TestCounter.Say with held (press it first)
held
let go
let go
0 passed, 0 failed
)~",
     1},
    {"DrivingInputsHaveNamesAndRanges",
     R"~(input throttle 2
input steer -1.5
input gear 1
input brake 0.5
input steer -1
pad down trigger
pad axis sideways 1
launch 9
)~",
     R"~(error line 1: input: throttle runs from 0 to 1, got 2
error line 2: input: steer runs from -1 to 1, got -1.5
error line 3: input: unknown driving input "gear" (throttle, brake, steer or handbrake)
error line 6: pad: unknown button "trigger" (a, b, x, y, start, back, dpadup...)
error line 7: pad: unknown axis "sideways" (leftx, lefty, rightx, righty, lefttrigger, righttrigger)
error line 8: launch: there is no scene 9 (the build list has 6)
0 passed, 0 failed
)~",
     1},
    {"TimeAndNumbersBeyondTheLimitsAreRefused",
     R"~(launch
advance 1e300
advance 3601
frames 2147483647
frames 216001
until get TestCounter.count == 99 within 1e9
set TestCounter.amount 1e39
set /Clock.localPosition (1e308, 0, 0)
place /Clock at 1e308 0 0
prefs set-float music 1e300
get TestCounter.amount
)~",
     R"~(error line 2: "1e300" seconds is more than one command may run (at most 3600)
error line 3: "3601" seconds is more than one command may run (at most 3600)
error line 4: "2147483647" frames is more than one command may run (at most 216000)
error line 5: "216001" frames is more than one command may run (at most 216000)
error line 6: "1e9" seconds is more than one command may run (at most 3600)
error line 7: TestCounter.amount: "1e39" is not a number within the range of a float
error line 8: /Clock.localPosition: "(1e308, 0, 0)" is not a vector3 ("1e308" is out of range for a float)
error line 9: "1e308" is out of range for a float
error line 10: "1e300" is out of range for a float
0
0 passed, 1 failed
)~",
     1},
    {"ValuesNoFieldCanHoldAreRefused",
     R"~(load 5
frames 1
set /Car:Rigidbody.mass 1e38
set /Car:Rigidbody.mass -5
set /Car:VehicleController.engineTorque 1e38
set /Car:VehicleController.maxSteerAngle 720
set /Car:VehicleController.wheels[0].radius 0
set /Car:BoxCollider.size (1, -2, 1)
get /Car:Rigidbody.mass
get /Car:VehicleController.wheels[0].radius
)~",
     R"~(error line 3: /Car:Rigidbody.mass: 1e+38 is outside the range 0.001 to 1e+06
error line 4: /Car:Rigidbody.mass: -5 is outside the range 0.001 to 1e+06
error line 5: /Car:VehicleController.engineTorque: 1e+38 is outside the range 0 to 1e+06
error line 6: /Car:VehicleController.maxSteerAngle: 720 is outside the range 0 to 89
error line 7: /Car:VehicleController.wheels[0].radius: 0 is outside the range 0.05 to 10
error line 8: /Car:BoxCollider.size: -2 is outside the range 0 to 1e+05
1200
0.35
0 passed, 0 failed
)~",
     1},
    {"AScriptRunsAtMostFourHoursOfFrames",
     R"~(frames 216000
frames 216000
frames 216000
frames 215999
frames 2
until scene == nothing within 1
frames 1
)~",
     R"~(error line 5: the script would run more than 864000 frames in all (4 hours of game time)
error line 6: the script would run more than 864000 frames in all (4 hours of game time)
error line 7: the script would run more than 864000 frames in all (4 hours of game time)
0 passed, 1 failed
)~",
     1},
};

// The generator names each test after its row; without it they would be numbered by position, and
// inserting a row would rename those after it.
INSTANTIATE_TEST_SUITE_P(Scripts, RunnerOutput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Scripts that cannot be read to their end stop with an error line and a
// failing exit code, never a silent "0 passed, 0 failed".
TEST(RunnerInput, UnreadableScriptsFail) {
  // One character over the limit, 16385 in all, and with no line break among them. Zero bytes also
  // show that the length is really counted: code that treated the line as a C string would see it
  // as empty.
  std::string endless(kMaxLineLength + 1, '\0');
  struct C {
    const char* name;
    // A std::string and not a char pointer, because the zero bytes of the endless line would end a
    // C string early. The words "never read" follow those bytes on the same line; had the runner
    // gone on with the rest, it would have printed a further error line.
    std::string script;
    // In the last row the command is 21 characters long, so 16384 - 21 = 16363 spaces fill the
    // line to exactly the limit. It must still run and print 0, with the trailing spaces ignored.
    const char* output;
  } cases[] = {
      {"empty", "", "error line 0: the script is empty\n0 passed, 0 failed\n"},
      {"endless line", "launch\n" + endless + "never read\n",
       "error line 2: the line is longer than 16384 characters; the script stops here\n0 passed, 0 failed\n"},
      {"longest line still read",
       "launch\nget TestCounter.count" + std::string(kMaxLineLength - 21, ' ') + "\n",
       "0\n0 passed, 0 failed\n"},
  };
  for (const C& c : cases) {
    // The rows share one test, so this puts the row's name into the message of a failed check.
    SCOPED_TRACE(c.name);
    ScriptRun r = runScript(c.script);
    EXPECT_EQ(r.output, c.output);
    // The row that should succeed is picked by its name, so renaming it in the table means
    // changing the text here too.
    EXPECT_EQ(r.exitCode, std::string(c.name) == "longest line still read" ? 0 : 1);
  }
}

// Runs the same script twice, with event logging on and then off, so that the event lines are the
// only difference between the two outputs.
TEST(RunnerEvents, FiredEventsAreLoggedWhenAsked) {
  // The first log command prints the scene's loading line and so clears the way: the second one
  // shows just what the click and the press caused. The press is not released, and its button logs
  // onPointerDown alone.
  const char* script = R"~(load Buttons
frames 1
log
click /Canvas/Play
press /Canvas/Hold
log
)~";
  // Set before runScript creates its App; the switch is static, so it holds for an App made
  // afterwards.
  SceneEvent::setLogging(true);
  ScriptRun r = runScript(script);
  // Switched off before the checks, since the last one runs the script again and expects no event
  // lines, and so that later tests do not inherit the setting.
  SceneEvent::setLogging(false);
  EXPECT_EQ(r.output, R"~(scene 3 (Buttons) loaded
--
event /Canvas/Play:Button.onClick fired
event /Canvas/Hold:Button.onPointerDown fired
--
0 passed, 0 failed
)~");
  // Off by default: the same clicks log nothing.
  EXPECT_EQ(runScript(script).output, "scene 3 (Buttons) loaded\n--\n--\n0 passed, 0 failed\n");
}

// Works on values directly and needs neither an App nor a scene.
TEST(RunnerValues, PrintedFormsReadBack) {
  // Floats print in the shortest form that reads back the same.
  struct F {
    // A double, so 0.1f arrives widened, as about 0.100000001490116. The expected "0.1" shows that
    // a number which is exactly a float gets the shortest text for a float. 1.0 / 3.0 is not one
    // and keeps 16 digits. Negative zero loses its sign.
    double v;
    const char* text;
  } floats[] = {{150.0f, "150"}, {0.5f, "0.5"}, {59.5f, "59.5"},
                {0.1f, "0.1"},   {-0.0, "0"},   {1.0 / 3.0, "0.3333333333333333"}};
  for (auto& f : floats) EXPECT_EQ(Value(f.v).toString(), f.text);
  EXPECT_EQ(Value::escapeName("Big Truck\\2"), "Big\\ Truck\\\\2");
  EXPECT_EQ(Value(true).toString(), "true");
  // Text inside a list is printed without quotes, so a space does not separate items; the comma
  // does.
  EXPECT_EQ(Value::list({Value(1), Value("a b")}).toString(), "[1, a b]");
  EXPECT_EQ(Value(Vec3(1, 0.25f, -2)).toString(), "(1, 0.25, -2)");
  // The same word a script uses to clear a reference, as in "set TestCounter#2.peer null".
  EXPECT_EQ(Value::object(nullptr).toString(), "null");
}

}  // namespace
}  // namespace at::scenario
