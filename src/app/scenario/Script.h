#pragma once
// The syntax of scenario scripts (docs/scenarios.md): one command per line,
// turned into a Command without touching the game. The runner (Runner.h)
// gives commands their meaning. Kept free of engine state so that the parser
// can be tested and fuzzed on its own.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/Values.h"
#include "platform/reflect/ObjectPath.h"

namespace at::scenario {

// Limits that keep a mistyped or hostile script from running for days or
// filling memory; a value beyond them is an error line.
inline constexpr size_t kMaxLineLength = size_t{16} * 1024;  // bytes per line
inline constexpr double kMaxSecondsPerCommand = 3600;        // advance, until ... within
inline constexpr long kMaxFramesPerCommand = 216'000;        // frames (one hour at 60 frames a second)
inline constexpr long kMaxFramesPerScript = 864'000;         // four hours of frames in all
inline constexpr double kMaxFrameStep = 1;                   // seconds, frames N step S

// A word of a line: its text as written (escapes kept) and where it sits.
struct Word {
  std::string text;
  size_t begin = 0;
  size_t end = 0;
};

// Splits a line at whitespace that is not escaped with a backslash.
std::vector<Word> splitWords(std::string_view line);
// Removes backslash escapes ("\ " -> " ", "\\" -> "\").
std::string unescape(std::string_view text);
// Drops a comment: "#" at the start of the line or after whitespace starts one
// ("\#" is a literal "#"). Trims the result.
std::string stripComment(std::string_view line);
// Replaces every $NAME with the value `lookup` gives. False (and `error` set,
// naming the variable) when a name is unknown.
bool substituteVariables(std::string& line, const std::function<const std::string*(std::string_view)>& lookup,
                         std::string& error);
bool isIdentifier(std::string_view s);

// One step of a field path after a target.
struct Step {
  enum class Kind { Field, Index, Component };
  Kind kind = Kind::Field;
  std::string name;  // field or component type name
  size_t index = 0;
  bool operator==(const Step&) const = default;
};
std::string describeSteps(const std::vector<Step>& steps);

// An object path with the field path that follows it. Object names may
// contain ".", ":" or "[", so a path target can be read several ways; the
// runner takes the first reading (longest object path first) that names an
// object. "[k]" at the end of a name is its place among same-named siblings
// (platform/reflect/ObjectPath.h); a literal "[" is written "\[".
struct PathReading {
  std::string objectPath;  // "/Root/Child[1]" with escapes removed (for messages)
  std::vector<PathSegment> segments;
  std::vector<Step> steps;
};

struct TargetExpr {
  enum class Kind { Type, Path, Time };
  Kind kind = Kind::Type;
  std::string typeName;
  std::optional<size_t> instance;     // Type#k
  std::vector<Step> steps;            // Type and Time targets
  std::vector<PathReading> readings;  // Path targets
  std::string text;                   // as written
};

std::optional<TargetExpr> parseTarget(std::string_view text, std::string& error);
std::optional<std::vector<Step>> parseSteps(std::string_view text, std::string& error);

std::optional<CompareOp> parseCompareOp(std::string_view word);

enum class QueryKind {
  Get,
  Active,
  Text,
  Fill,
  PrefsGetInt,
  PrefsGetFloat,
  PrefsGetString,
  PrefsHas,
  Scene,
  Log,
  Exists,
  Count
};

struct Query {
  QueryKind kind = QueryKind::Get;
  TargetExpr target;                    // get, active, text, fill, exists, count
  std::string key;                      // prefs
  std::optional<std::string> fallback;  // prefs get-int K DEFAULT
};

enum class CommandKind {
  PrefsClear,
  PrefsSetInt,
  PrefsSetFloat,
  PrefsSetString,
  Query,
  Let,
  Expect,
  Until,
  Launch,
  Load,
  Advance,
  Frames,
  Call,
  Set,
  Click,
  Press,
  Release,
  ClickWired,
  PressWired,
  ReleaseWired,
  KeyDown,
  KeyUp,
  Tap,
  Input,
  PlaceInto,
  PlaceAt,
  Log,
  Spawn,
  AddComponent,
  DeviceInternet,
  DeviceDebugKeys,
  DeviceConsent,
  Seed,
  // What the input layer is fed, as the window gives it (recorded sessions).
  Pointer,
  Scroll,
  Touch,
  Pad,
  Tilt,
  Screen,
  ReleaseAll,
};

struct Command {
  CommandKind kind = CommandKind::Query;
  Query query;        // Query, Let, Expect, Until
  TargetExpr target;  // call, set, click..., place
  TargetExpr other;   // place ... into OTHER
  std::string name;   // prefs key, variable, wired type, key name, input name, scene name, template, type
  std::string op;     // wired operation; pointer, touch or pad action (down, move...)
  std::optional<std::string> argument;  // call / wired argument, set value, prefs value (raw text)
  CompareOp compare = CompareOp::Eq;
  std::string expected;           // expect / until
  double tolerance = 0;           // ~= ... within EPS
  double seconds = 0;             // advance, until ... within
  long frames = 0;                // frames; seed
  std::optional<double> step;     // frames N step SECONDS
  int id = 0;                     // mouse button, finger, screen width
  std::optional<int> sceneIndex;  // load N, launch N
  bool hasPosition = false;       // spawn ... at X Y Z
  double position[3] = {0, 0, 0};
  std::optional<double> yaw;
};

// Parses one line (comment already stripped, variables substituted). On a bad
// line returns nothing and sets `error` to a message naming the word.
std::optional<Command> parseCommand(std::string_view line, std::string& error);

}  // namespace at::scenario
