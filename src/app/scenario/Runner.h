#pragma once
// Runs scenario scripts (docs/scenarios.md) against a running App: reads and
// writes fields, calls operations, presses buttons, moves objects, advances
// time and checks expectations. Every problem with a script line becomes an
// "error line N: ..." output line; nothing a script does can take the game
// down.
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario/Script.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/Value.h"

namespace at {

class App;
class Component;
class Engine;
class GameObject;
class LogCapture;

namespace scenario {

// A problem with a script line (reported as an error line, the run goes on).
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// What a target names is not there: no object at the path, a null or
// destroyed reference, an index past the end. `exists` reads it as false.
class Missing : public ScriptError {
 public:
  using ScriptError::ScriptError;
};

// What a target and field path lead to: an object, one of its components, the
// clock, or a value (with a way to write it back where it came from).
struct Node {
  enum class Kind { Object, Time, Value };
  Kind kind = Kind::Value;
  GameObject* object = nullptr;
  Component* component = nullptr;  // set when the node is a component (object is its owner)
  Value value;
  std::function<void(const Value&)> write;         // empty: read-only
  std::optional<FieldType> type;                   // the type a written value must have
  std::function<Value(const std::string&)> parse;  // reads a written value when `type` is not enough
  std::string where;                               // the path as written, for messages
};

class Runner {
 public:
  // `log` collects the game's log lines for the `log` command.
  Runner(App& app, LogCapture& log, std::ostream& out);

  // Runs one script line (1-based number for messages).
  void runLine(int number, std::string_view line);
  // Runs every line of a script.
  void runAll(std::istream& in);
  // Prints "N passed, M failed" and returns the exit code.
  int finish();

  int passed() const { return passed_; }
  int failed() const { return failed_; }
  int errors() const { return errors_; }

  // Resolution and values (used by the commands, exposed for tests).
  Node resolve(const TargetExpr& target, size_t dropLast = 0, std::vector<Step>* dropped = nullptr);
  Value parseValue(const std::string& text, const FieldType& type, const std::string& what);
  std::string evaluate(const Query& q);

 private:
  void execute(const Command& c, int number, const std::string& shown);
  void check(const Command& c, int number, const std::string& shown);
  void call(const Command& c);
  void set(const Command& c);
  void place(const Command& c);
  void spawn(const Command& c);
  void addComponent(const Command& c);
  // An operation without argument read like a field (`get X.speed`).
  Node operationRead(Component& component, const OpInfo& op, const std::string& where);
  bool exists(const TargetExpr& target);
  std::string count(const TargetExpr& target);
  void playerInput(const Command& c);
  void fedInput(const Command& c);  // pointer, touch, pad... straight to the input layer
  // Pointer events on an interface object as a finger would give them.
  void pointerClick(GameObject& obj, const std::string& command);
  void pointerPress(GameObject& obj, const std::string& command);
  void pointerRelease(GameObject& obj, const std::string& command);
  Vec2 pointerSpot(GameObject& obj, const std::string& command);
  GameObject* wiredButton(const Command& c);
  void printLog();
  void runFrames(long n, double step = 1.0 / 60.0);

  Node step(const Node& from, const Step& s);
  Node objectNode(Object* o, const std::string& where) const;
  Node fieldOfObject(GameObject& obj, Component* component, const std::string& name,
                     const std::string& where);
  GameObject* objectOf(const Node& n) const;
  std::string print(const Node& n) const;
  std::string labelText(const Node& n, const char* field, const char* preferredType, const char* what);
  std::string logText() const;

  Engine& engine();
  void emit(const std::string& line);

  App& app_;
  LogCapture& log_;
  std::ostream& out_;
  std::map<std::string, std::string, std::less<>> variables_;
  struct HeldPointer {
    Ref<GameObject> object;
    int pointer = 0;
    Vec2 position{0.0f};
  };
  std::vector<HeldPointer> held_;  // buttons pressed by `press` and not yet released
  long framesRun_ = 0;             // against kMaxFramesPerScript
  int passed_ = 0;
  int failed_ = 0;
  int errors_ = 0;
};

// The object that takes a press starting at `start` (the hit object), as the
// event system finds it: the nearest pointer-down handler upwards, else the
// nearest click handler. nullptr when nothing does.
GameObject* pressTaker(GameObject* start);

// Runs a whole script read from `in`, printing to `out`; returns the exit code.
int runScriptStream(App& app, LogCapture& log, std::istream& in, std::ostream& out);

}  // namespace scenario
}  // namespace at
