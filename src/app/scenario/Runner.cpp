/*
 * Reads a scenario script line by line, turns each line into a command and carries it out against
 * a running App, writing results and failures as lines of text. runAll feeds runLine, which strips
 * the comment, fills in variables, parses and passes the command to execute. Commands and queries
 * both use resolve, which walks a target expression to a Node. A Node can carry a type and a write
 * function beside its value, so set reaches deep into lists and records by the path that reads
 * them. A command's errors travel as exceptions up to runLine, which reports them and lets the
 * next line run. The counters decide the exit code in finish, so that has to come last.
 */
#include "app/scenario/Runner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <random>

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/log/Log.h"
#include "platform/misc/Device.h"
#include "platform/reflect/ObjectPath.h"
#include "platform/reflect/Reflect.h"
#include "platform/store/SettingsStore.h"

namespace at::scenario {

namespace {

// For mistakes in the script, such as an unknown type or field. exists does not catch these, so a
// misspelt component type is reported instead of reading as absent.
[[noreturn]] void fail(const std::string& message) { throw ScriptError(message); }
// For a target that makes sense but leads to nothing right now: no such object, a null reference,
// an index past the end. exists turns this into false, so choosing between fail and missing
// decides what that query answers.
[[noreturn]] void missing(const std::string& message) { throw Missing(message); }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Queries print exactly one line.
std::string oneLine(const std::string& s) {
  // Backslashes already in the text are not doubled, so a real line break and the two characters
  // \n come out alike.
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// Rounds to the nearest frame, so a quotient of 59.9999 from inexact division gives 60 and not 59.
// Less than half a frame gives 0.
long framesFor(double seconds) { return static_cast<long>(std::llround(seconds / App::kFrameStep)); }

bool isVectorKind(Value::Kind k) {
  return k == Value::Kind::Vec2 || k == Value::Kind::Vec3 || k == Value::Kind::Vec4 ||
         k == Value::Kind::Color || k == Value::Kind::Quat;
}

// Every kind but Vec2 and Vec3 counts as 4, so call this only for kinds that pass isVectorKind.
int vectorSize(Value::Kind k) { return k == Value::Kind::Vec2 ? 2 : k == Value::Kind::Vec3 ? 3 : 4; }

// Index of a vector component by name, -1 when there is none.
int vectorComponent(Value::Kind k, const std::string& name) {
  static const char* xyzw[] = {"x", "y", "z", "w"};
  static const char* rgba[] = {"r", "g", "b", "a"};
  // Colors answer only to r, g, b, a and the others only to x, y, z, w. The loop stops at the
  // kind's own size, so z of a Vec2 gives -1 and not the zero that vectorOf pads with.
  const char** names = k == Value::Kind::Color ? rgba : xyzw;
  for (int i = 0; i < vectorSize(k); ++i)
    if (name == names[i]) return i;
  return -1;
}

// Widens any vector kind to four floats so that one piece of code can change a component;
// vectorValue narrows it again. A Vec2 (3, 4) becomes (3, 4, 0, 0), and with y set to 7 it goes
// back as (3, 7).
Vec4 vectorOf(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Vec2:
      return Vec4(v.asVec2(), 0, 0);
    case Value::Kind::Vec3:
      return Vec4(v.asVec3(), 0);
    case Value::Kind::Color: {
      Color c = v.asColor();
      return Vec4(c.r, c.g, c.b, c.a);
    }
    case Value::Kind::Quat: {
      Quat q = v.asQuat();
      return Vec4(q.x, q.y, q.z, q.w);
    }
    default:
      return v.asVec4();
  }
}

// Must be given the kind the Vec4 was made from, since the kind decides which components are kept.
Value vectorValue(Value::Kind k, const Vec4& v) {
  switch (k) {
    case Value::Kind::Vec2:
      return Value(Vec2(v));
    case Value::Kind::Vec3:
      return Value(Vec3(v));
    case Value::Kind::Color:
      return Value(Color{v.x, v.y, v.z, v.w});
    case Value::Kind::Quat:
      // The constructor takes w first, while the Vec4 holds it last.
      return Value(Quat(v.w, v.x, v.y, v.z));
    default:
      return Value(v);
  }
}

// ---- the fields every object has ----

struct Builtin {
  const char* name;
  // The type by which text from a script is parsed. fieldOfObject gives Int entries the layer
  // parser, so a second Int entry would be read as a layer too.
  FieldKind kind;
  Value (*get)(GameObject&);
  void (*set)(GameObject&, const Value&);
};

// A null value moves the object to the top level. The object itself and anything below it are
// refused as parents, because the hierarchy would become a loop.
void setParent(GameObject& g, const Value& v) {
  GameObject* p = v.asGameObject();
  if (p && (p == &g || p->transform().isChildOf(g.transform())))
    fail("cannot make " + g.path() + " a child of " + p->path() + " (it would contain itself)");
  g.transform().setParent(p ? &p->transform() : nullptr);
}

// fieldOfObject searches a named component's own fields before this table, so a component field
// called position hides the one here.
const Builtin kBuiltins[] = {
    {"name", FieldKind::String, [](GameObject& g) { return Value(g.name()); },
     [](GameObject& g, const Value& v) { g.setName(v.asString()); }},
    {"tag", FieldKind::String, [](GameObject& g) { return Value(g.tag()); },
     [](GameObject& g, const Value& v) { g.setTag(v.asString()); }},
    {"layer", FieldKind::Int, [](GameObject& g) { return Value(g.layer()); },
     [](GameObject& g, const Value& v) { g.setLayer(static_cast<int>(v.asInt())); }},
    {"activeSelf", FieldKind::Bool, [](GameObject& g) { return Value(g.activeSelf()); },
     [](GameObject& g, const Value& v) { g.setActive(v.asBool()); }},
    {"position", FieldKind::Vec3, [](GameObject& g) { return Value(g.transform().position()); },
     [](GameObject& g, const Value& v) { g.transform().setPosition(v.asVec3()); }},
    {"localPosition", FieldKind::Vec3, [](GameObject& g) { return Value(g.transform().localPosition()); },
     [](GameObject& g, const Value& v) { g.transform().setLocalPosition(v.asVec3()); }},
    {"eulerAngles", FieldKind::Vec3, [](GameObject& g) { return Value(g.transform().eulerAngles()); },
     [](GameObject& g, const Value& v) { g.transform().setEulerAngles(v.asVec3()); }},
    {"localEulerAngles", FieldKind::Vec3,
     [](GameObject& g) { return Value(g.transform().localEulerAngles()); },
     [](GameObject& g, const Value& v) { g.transform().setLocalEulerAngles(v.asVec3()); }},
    {"localScale", FieldKind::Vec3, [](GameObject& g) { return Value(g.transform().localScale()); },
     [](GameObject& g, const Value& v) { g.transform().setLocalScale(v.asVec3()); }},
    {"parent", FieldKind::ObjectRef,
     [](GameObject& g) {
       Transform* p = g.transform().parent();
       return Value::object(p ? &p->gameObject() : nullptr);
     },
     &setParent},
};

// Used in messages only. The names that work are the ones compared in step, so a new Time field
// belongs in both places.
const char* kTimeFields = "time, unscaledTime, deltaTime, timeScale, frameCount, fixedDeltaTime, realtime";

}  // namespace

Runner::Runner(App& app, LogCapture& log, std::ostream& out) : app_(app), log_(log), out_(out) {}

Engine& Runner::engine() { return app_.engine(); }

// Flushed at each line, so a reader on a pipe sees results while the script is still running.
void Runner::emit(const std::string& line) { out_ << line << '\n' << std::flush; }

// ---------------------------------------------------------------- running

void Runner::runAll(std::istream& in) {
  std::string line;
  int number = 0;
  // Ends the whole script, unlike an error in runLine, after which the next line still runs.
  auto stop = [&](const std::string& why) {
    ++errors_;
    emit("error line " + std::to_string(number) + ": " + why + "; the script stops here");
  };
  while (true) {
    // Read at most one character past the limit, so that an endless line
    // (a device, a binary file) costs neither memory nor time.
    line.clear();
    // Tells a line closed by a newline from one cut off by the end of input or by the length
    // limit.
    bool ended = false;
    for (int ch; (ch = in.get()) != std::char_traits<char>::eof();) {
      if (ch == '\n') {
        ended = true;
        break;
      }
      line.push_back(static_cast<char>(ch));
      if (line.size() > kMaxLineLength) break;
    }
    // Nothing was left to read. Without this test "a\nb\n" would count a third, empty line; a
    // blank line in the middle has ended set and is still counted, which keeps the reported
    // numbers right.
    if (!ended && line.empty()) break;
    ++number;
    if (line.size() > kMaxLineLength)
      return stop("the line is longer than " + std::to_string(kMaxLineLength) + " characters");
    runLine(number, line);
    // A last line without a newline has now been run, and there is nothing after it.
    if (!ended) break;
  }
  // A read error ends the loop just as the end of the file does, so the two can only be told apart
  // here.
  if (in.bad()) return stop("cannot read the script");
  // Without this a script of no bytes would exit with 0 as if it had succeeded. A single blank
  // line is enough to avoid it.
  if (number == 0) {
    ++errors_;
    emit("error line 0: the script is empty");
  }
}

// Errors count beside failed checks: 3 passed, 0 failed and one unreadable command still gives 1.
int Runner::finish() {
  emit(std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed");
  return failed_ == 0 && errors_ == 0 ? 0 : 1;
}

void Runner::runLine(int number, std::string_view raw) {
  std::string shown = stripComment(raw);
  if (shown.empty()) return;
  auto reportError = [&](const std::string& what) {
    ++errors_;
    emit("error line " + std::to_string(number) + ": " + oneLine(what));
  };
  // Variables are filled into a copy, so that a FAIL line can show the script line with its
  // variable names as written.
  std::string text = shown;
  std::string error;
  // Works on the raw text before parsing, so parseCommand sees values and not names. The lookup
  // answers null for a name that no let has set.
  bool substituted = substituteVariables(
      text,
      [this](std::string_view name) -> const std::string* {
        auto it = variables_.find(name);
        return it == variables_.end() ? nullptr : &it->second;
      },
      error);
  // Parsing is skipped after a failed substitution, which leaves the substitution's message in
  // error.
  std::optional<Command> cmd;
  if (substituted) cmd = parseCommand(text, error);
  if (!cmd) {
    // A check that cannot be read is still a check that did not pass.
    if (text.starts_with("expect ") || text.starts_with("until ")) ++failed_;
    reportError(error);
    return;
  }
  // Every standard exception stops here, so one failing command does not keep the following lines
  // from running.
  try {
    execute(*cmd, number, shown);
  } catch (const std::exception& e) {
    reportError(e.what());
  }
}

void Runner::runFrames(long n, double step) {
  // Compares with what is left of the budget, because framesRun_ + n could overflow for a huge n.
  // The budget covers the whole script: advance, frames and until all draw on it.
  if (n > kMaxFramesPerScript - framesRun_)
    throw ScriptError("the script would run more than " + std::to_string(kMaxFramesPerScript) +
                      " frames in all (" + std::to_string(kMaxFramesPerScript / 216'000) +
                      " hours of game time)");
  // Counted before they run, so frames of a run that throws are used up as well.
  framesRun_ += n;
  app_.runFrames(n, step);
}

void Runner::execute(const Command& c, int number, const std::string& shown) {
  SettingsStore& prefs = engine().prefs();
  switch (c.kind) {
    case CommandKind::PrefsClear:
      prefs.clear();
      return;
    case CommandKind::PrefsSetInt:
      // The number is dereferenced untested here and in the next case, so the parser must build
      // these commands only from text that reads as a number.
      prefs.setInt(c.name, static_cast<int>(*parseInteger(*c.argument)));
      return;
    case CommandKind::PrefsSetFloat:
      prefs.setFloat(c.name, static_cast<float>(*parseFloat(*c.argument)));
      return;
    case CommandKind::PrefsSetString:
      prefs.setString(c.name, c.argument.value_or(""));
      return;
    case CommandKind::Query:
      emit(evaluate(c.query));
      return;
    case CommandKind::Let:
      // Keeps the printed text, not a link to the field, so later changes in the game do not show
      // in the variable. The right side is evaluated first, so a failing query leaves an earlier
      // value in place.
      variables_[c.name] = evaluate(c.query);
      return;
    case CommandKind::Expect:
    case CommandKind::Until:
      check(c, number, shown);
      return;
    case CommandKind::Launch:
      if (c.sceneIndex) {
        SceneSource* source = engine().sceneSource();
        // Without a scene source the count is 0, so every index is turned down with a message
        // instead of reaching the engine.
        int count = source ? source->sceneCount() : 0;
        if (*c.sceneIndex >= count)
          fail("launch: there is no scene " + std::to_string(*c.sceneIndex) + " (the build list has " +
               std::to_string(count) + ")");
        if (!engine().loadSceneNow(*c.sceneIndex))
          fail("launch: the scene could not be loaded (see the log)");
        return;
      }
      if (!app_.launch()) fail("launch: the start scene could not be loaded (see the log)");
      return;
    case CommandKind::Load: {
      SceneSource* source = engine().sceneSource();
      int count = source ? source->sceneCount() : 0;
      int index = -1;
      if (c.sceneIndex) {
        index = *c.sceneIndex;
        if (index >= count)
          fail("load: there is no scene " + std::to_string(index) + " (the build list has " +
               std::to_string(count) + ")");
      } else {
        auto found = source ? source->indexOf(c.name) : std::nullopt;
        if (!found) fail("load: there is no scene named " + inQuotes(c.name));
        index = *found;
      }
      // The index is checked against the build list beforehand because no result of the load is
      // looked at here, unlike in launch.
      engine().loadScene(index);
      return;
    }
    case CommandKind::Advance:
      runFrames(framesFor(c.seconds));
      return;
    case CommandKind::Frames:
      runFrames(c.frames, c.step.value_or(App::kFrameStep));
      return;
    case CommandKind::Call:
      call(c);
      return;
    case CommandKind::Set:
      set(c);
      return;
    case CommandKind::PlaceInto:
    case CommandKind::PlaceAt:
      place(c);
      return;
    case CommandKind::Log:
      printLog();
      return;
    case CommandKind::Spawn:
      spawn(c);
      return;
    case CommandKind::AddComponent:
      addComponent(c);
      return;
    case CommandKind::DeviceInternet:
      // Any word but "on" switches off, here and in the two cases below.
      Device::of(engine()).setInternetReachable(*c.argument == "on");
      return;
    case CommandKind::DeviceDebugKeys:
      Device::of(engine()).setDebugKeys(*c.argument == "on");
      return;
    case CommandKind::DeviceConsent:
      Device::of(engine()).setConsentRegion(*c.argument == "on");
      return;
    case CommandKind::Seed:
      // The seed travels in the frames field of the command.
      engine().random().seed(static_cast<std::mt19937::result_type>(c.frames));
      return;
    case CommandKind::Click:
    case CommandKind::Press:
    case CommandKind::Release:
    case CommandKind::ClickWired:
    case CommandKind::PressWired:
    case CommandKind::ReleaseWired:
    case CommandKind::KeyDown:
    case CommandKind::KeyUp:
    case CommandKind::Tap:
    case CommandKind::Input:
    case CommandKind::Pointer:
    case CommandKind::Scroll:
    case CommandKind::Touch:
    case CommandKind::Pad:
    case CommandKind::Tilt:
    case CommandKind::Screen:
    case CommandKind::ReleaseAll:
      playerInput(c);
      return;
  }
}

// Handles both expect and until. Each ends as exactly one pass or one failure, however many tries
// until makes.
void Runner::check(const Command& c, int number, const std::string& shown) {
  std::string got;
  std::string problem;
  // got and problem live outside the lambda, so the report at the end describes the last try
  // alone.
  auto attempt = [&]() -> bool {
    try {
      got = evaluate(c.query);
      // Forgets the error of an earlier try. Otherwise an until whose object turned up late with
      // the wrong value would be reported as a missing object and not as a plain FAIL.
      problem.clear();
      std::string error;
      // The result has three states: true, false, or empty when the two sides could not be
      // compared at all, in which case error says why.
      auto ok = c.compare == CompareOp::Near ? nearlyEqual(got, c.expected, c.tolerance, error)
                                             : compareValues(got, c.compare, c.expected, error);
      if (!ok) {
        problem = error;
        return false;
      }
      return *ok;
    } catch (const std::exception& e) {
      problem = e.what();
      return false;
    }
  };
  // The first try comes before any frame, so an until that already holds costs no game time.
  bool ok = attempt();
  if (c.kind == CommandKind::Until) {
    // The thing waited for may not exist yet, so a failing query is retried
    // like a false check until the time is up.
    long budget = framesFor(c.seconds);
    // A budget of 3 frames gives up to four tries: the one above and one after each frame.
    for (long i = 0; i < budget && !ok; ++i) {
      try {
        runFrames(1);
      } catch (const ScriptError& e) {
        // The script's frame budget ran out. Keeping the message in problem makes the result an
        // error line and not a FAIL line.
        problem = e.what();
        break;
      }
      ok = attempt();
    }
  }
  if (ok) {
    ++passed_;
    return;
  }
  ++failed_;
  // A check that could not be evaluated counts twice, as failed and as an error, but prints only
  // the error line.
  if (!problem.empty()) {
    ++errors_;
    emit("error line " + std::to_string(number) + ": " + oneLine(problem));
    return;
  }
  emit("FAIL line " + std::to_string(number) + ": " + shown + " (got " + oneLine(got) + ")");
}

// ---------------------------------------------------------------- targets

Node Runner::objectNode(Object* o, const std::string& where) const {
  Node n;
  n.kind = Node::Kind::Object;
  n.where = where;
  // A component node also keeps its game object, so later steps can reach the object's fields
  // through it. Casting a null pointer gives null, so a null reference passes both tests and ends
  // in missing.
  if (auto* c = dynamic_cast<Component*>(o)) {
    n.component = c;
    n.object = &c->gameObject();
  } else if (auto* g = dynamic_cast<GameObject*>(o)) {
    n.object = g;
  } else {
    missing(where + " is null");
  }
  return n;
}

// dropLast holds back steps at the end for the caller. With steps a, b, c and dropLast 1 it walks
// a and b and returns c in dropped; call needs this because the last name is an operation to run,
// not a field to read.
Node Runner::resolve(const TargetExpr& t, size_t dropLast, std::vector<Step>* dropped) {
  Node n;
  const std::vector<Step>* steps = &t.steps;
  size_t first = 0;
  switch (t.kind) {
    case TargetExpr::Kind::Time:
      n.kind = Node::Kind::Time;
      n.where = "Time";
      break;
    case TargetExpr::Kind::Path: {
      const PathReading* reading = nullptr;
      GameObject* obj = nullptr;
      // The same text may divide into object path and field steps in several ways. The readings
      // are tried in order and the first whose object exists wins.
      for (auto& r : t.readings) {
        // A reading with too few steps would leave call without an operation name, even if its
        // object exists.
        if (r.steps.size() < dropLast) continue;
        if ((obj = findByPath(engine(), r.segments))) {
          reading = &r;
          break;
        }
      }
      if (!reading)
        missing("no object " + inQuotes(t.readings.empty() ? t.text : t.readings.back().objectPath));
      // The steps belong to the chosen reading, since each reading splits off its own.
      steps = &reading->steps;
      n = objectNode(obj, reading->objectPath);
      break;
    }
    case TargetExpr::Kind::Type: {
      const TypeInfo* type = TypeRegistry::global().find(t.typeName);
      if (!type || !type->isComponent) fail("unknown component type " + inQuotes(t.typeName));
      // Gathered in the order of the engine's objects, and within an object in the order of its
      // components. The number after # is an index into this list.
      std::vector<Component*> all;
      for (auto* o : engine().allObjects(true))
        for (auto* c : o->getComponents(t.typeName)) all.push_back(c);
      Component* chosen = nullptr;
      std::string where = t.typeName;
      if (t.instance) {
        where += "#" + std::to_string(*t.instance);
        // Counting starts at 0, so #2 needs at least three components of the type.
        if (*t.instance >= all.size())
          missing(where + ": there " + (all.size() == 1 ? "is " : "are ") + std::to_string(all.size()) + " " +
                  t.typeName + (all.size() == 1 ? "" : "s") + " in the loaded scenes");
        chosen = all[*t.instance];
      } else {
        // Without a number, the first component on an active object is preferred, and the first of
        // all is the fallback. If only the third is active, the plain type name picks it while #0
        // still means the first.
        for (auto* c : all)
          if (c->gameObject().activeInHierarchy()) {
            chosen = c;
            break;
          }
        if (!chosen && !all.empty()) chosen = all.front();
      }
      if (chosen) {
        n = objectNode(chosen, where);
        break;
      }
      // A static field (a singleton's instance, say) reads without an object.
      if (!t.steps.empty() && t.steps[0].kind == Step::Kind::Field) {
        // Reached only when no component of the type is in the scenes; as long as one exists, the
        // field is read through it.
        const FieldInfo* f = type->findField(t.steps[0].name);
        if (f && f->isStatic) {
          n.kind = Node::Kind::Value;
          n.where = where + "." + f->name;
          n.value = f->get(Target{});
          n.type = f->type;
          n.write = [f](const Value& v) { f->set(Target{}, v); };
          // The static field has used up the first step, so the walk below starts after it.
          first = 1;
          break;
        }
      }
      missing("there is no " + t.typeName + " in the loaded scenes");
    }
  }
  // Guards the unsigned subtraction below, which would wrap around. Calling an operation through a
  // static field needs two steps: the field (first is 1) and the operation (dropLast is 1).
  if (steps->size() < dropLast + first) fail(t.text + ": the field path is too short");
  size_t end = steps->size() - dropLast;
  // Each node is built from the one before, which is how the write functions become chained.
  for (size_t i = first; i < end; ++i) n = step(n, (*steps)[i]);
  if (dropped) dropped->assign(steps->begin() + static_cast<long>(end), steps->end());
  return n;
}

// Looks a name up in a fixed order: the component's own fields, enabled, gameObject and transform,
// the built-in fields, and last the component's operations. The first match wins, so an operation
// is run only when no field has its name.
Node Runner::fieldOfObject(GameObject& obj, Component* component, const std::string& name,
                           const std::string& where) {
  std::string here = where + "." + name;
  Node n;
  n.kind = Node::Kind::Value;
  n.where = here;
  if (component) {
    if (const TypeInfo* ti = component->typeInfo())
      if (const FieldInfo* f = ti->findField(name)) {
        Object* target = component;
        n.value = f->get(Target{target});
        n.type = f->type;
        // Holds bare pointers, so the node is good for the current command only and must not be
        // kept while frames run, in which the object may be destroyed.
        n.write = [f, target](const Value& v) { f->set(Target{target}, v); };
        return n;
      }
    if (name == "enabled") {
      n.value = Value(component->enabled());
      n.type = FieldType(FieldKind::Bool);
      n.write = [component](const Value& v) { component->setEnabled(v.asBool()); };
      return n;
    }
  }
  // Both names give the plain object and let go of the component, so transform.position reads the
  // built-in position even where the component has a position field of its own.
  if (name == "gameObject" || name == "transform") return objectNode(&obj, here);
  for (const Builtin& b : kBuiltins) {
    if (name != b.name) continue;
    GameObject* g = &obj;
    n.value = b.get(obj);
    n.type = FieldType(b.kind);
    auto set = b.set;
    n.write = [g, set](const Value& v) { set(*g, v); };
    if (n.type->kind == FieldKind::Int) {
      // Layers are written as numbers or by name, as in scene files.
      n.parse = [this, here](const std::string& raw) {
        std::string text = trimmed(raw);
        auto number = parseInteger(text);
        // Clamped before narrowing to int: 4294967296 would otherwise become 0 and pass as a valid
        // layer. As 32 it fails the range test below, and a negative number fails as -1.
        int layer =
            number ? static_cast<int>(std::clamp<long long>(*number, -1, 32)) : engine().layerIndex(text);
        if (layer < 0 || layer > 31)
          fail(here + ": " + inQuotes(text) + " is not a layer (a name or 0 to 31)");
        return Value(layer);
      };
    }
    return n;
  }
  if (component) {
    if (const TypeInfo* ti = component->typeInfo())
      if (const OpInfo* op = ti->findOp(name)) return operationRead(*component, *op, here);
    fail(where + " has no field " + inQuotes(name));
  }
  fail(where + " has no field " + inQuotes(name) +
       " (an object has name, tag, layer, activeSelf, position, "
       "localPosition, eulerAngles, localEulerAngles, localScale and parent; name a component with :Type)");
}

// Lets an operation without argument be read like a field. Each read runs it, so an until repeats
// its effects at every try. The node gets neither type nor write function, which makes set refuse
// it.
Node Runner::operationRead(Component& component, const OpInfo& op, const std::string& where) {
  if (op.arg) fail(where + " is an operation that takes an argument (" + op.arg->describe() + "); use call");
  if (!op.returnsValue) fail(where + " is an operation that returns nothing; use call");
  Node n;
  n.kind = Node::Kind::Value;
  n.where = where;
  try {
    n.value = callOp(op, Target{&component}, nullptr);
  } catch (const ConversionError& e) {
    fail(where + ": " + e.what());
  } catch (const std::exception& e) {
    // The game's own fault: logged as any call's, and the read has no value.
    logFault(&component, "operation " + op.name, e.what());
    fail(where + " failed: " + e.what());
  }
  return n;
}

// Takes one step from a node: a field, a list index or a :Type. The result gets a write function
// only if the place it came from can be written.
Node Runner::step(const Node& from, const Step& s) {
  std::string here = from.where + describeSteps({s});
  if (from.kind == Node::Kind::Time) {
    if (s.kind != Step::Kind::Field) fail("Time has only fields (" + std::string(kTimeFields) + ")");
    const TimeState& ts = engine().time();
    Node n;
    n.where = here;
    if (s.name == "time")
      n.value = Value(static_cast<float>(ts.time));
    else if (s.name == "unscaledTime")
      n.value = Value(static_cast<float>(ts.unscaledTime));
    else if (s.name == "deltaTime")
      n.value = Value(static_cast<float>(ts.deltaTime));
    else if (s.name == "fixedDeltaTime")
      n.value = Value(static_cast<float>(ts.fixedDeltaTime));
    else if (s.name == "realtime")
      n.value = Value(static_cast<float>(ts.realtime));
    else if (s.name == "frameCount")
      n.value = Value(ts.frameCount);
    else if (s.name == "timeScale") {
      // The only Time field with a type and a write function, so set turns down all the others.
      n.value = Value(static_cast<float>(ts.timeScale));
      n.type = FieldType(FieldKind::Float);
      n.write = [this](const Value& v) {
        // Written as a negated >= so that NaN is refused too; a test for < 0 would let it through.
        if (!(v.asFloat() >= 0)) fail("the time scale cannot be negative");
        engine().setTimeScale(v.asFloat());
      };
    } else {
      fail("Time has no field " + inQuotes(s.name) + " (" + kTimeFields + ")");
    }
    return n;
  }
  if (from.kind == Node::Kind::Object) {
    switch (s.kind) {
      case Step::Kind::Field:
        return fieldOfObject(*from.object, from.component, s.name, from.where);
      case Step::Kind::Index:
        fail(from.where + " is an object, not a list");
      case Step::Kind::Component: {
        const TypeInfo* type = TypeRegistry::global().find(s.name);
        if (!type || !type->isComponent) fail("unknown component type " + inQuotes(s.name));
        // Searches the owning object even when the node is already a component, so one component
        // leads to another beside it.
        Component* c = from.object->getComponent(s.name);
        // A known type that the object lacks is missing, not a mistake, so exists answers false
        // for it.
        if (!c) missing(from.where + " (" + from.object->path() + ") has no " + s.name + " component");
        return objectNode(c, here);
      }
    }
  }
  // A value: references are followed, lists indexed, records and vectors opened.
  const Value& v = from.value;
  if (v.kind() == Value::Kind::Object) {
    Object* o = v.asObject();
    if (!o) missing(from.where + " is null");
    // The reference becomes an object node and the same step is tried again. This goes one level
    // deep, since object nodes are handled above.
    return step(objectNode(o, from.where), s);
  }
  Node n;
  n.where = here;
  if (s.kind == Step::Kind::Index) {
    if (v.kind() != Value::Kind::List)
      fail(from.where + " is a " + Value::kindName(v.kind()) + ", not a list");
    if (s.index >= v.items().size())
      missing(here + ": index " + std::to_string(s.index) + " is out of range (" + from.where + " has " +
              std::to_string(v.items().size()) + " item" + (v.items().size() == 1 ? "" : "s") + ")");
    n.value = v.items()[s.index];
    // Without the element type, set would have nothing to parse the new text by and would refuse
    // the item.
    if (from.type && from.type->kind == FieldKind::List && from.type->element) n.type = *from.type->element;
    if (from.write) {
      auto parentWrite = from.write;
      Value parent = v;
      size_t index = s.index;
      // Values are changed by replacing the whole: copy the list, swap one item, hand the copy to
      // the parent's writer. Setting x of a vector in a list rebuilds the vector, then the list,
      // then writes the field that holds it.
      n.write = [parentWrite, parent, index](const Value& item) {
        Value copy = parent;
        copy.items()[index] = item;
        parentWrite(copy);
      };
    }
    return n;
  }
  if (s.kind == Step::Kind::Component)
    fail(from.where + " is a " + Value::kindName(v.kind()) + ", not a reference to an object");
  if (v.kind() == Value::Kind::Record) {
    const Value* f = v.field(s.name);
    if (!f) fail(from.where + " has no field " + inQuotes(s.name));
    n.value = *f;
    if (const TypeInfo* rt = v.recordType())
      if (const FieldInfo* fi = rt->findField(s.name)) n.type = fi->type;
    // A record field whose type is not known stays readable but gets no writer.
    if (from.write && n.type) {
      auto parentWrite = from.write;
      Value parent = v;
      std::string name = s.name;
      n.write = [parentWrite, parent, name](const Value& fv) {
        Value copy = parent;
        *copy.field(name) = fv;
        parentWrite(copy);
      };
    }
    return n;
  }
  if (isVectorKind(v.kind())) {
    int i = vectorComponent(v.kind(), s.name);
    if (i < 0)
      fail(from.where + " is a " + Value::kindName(v.kind()) + " and has no component " + inQuotes(s.name));
    Vec4 vec = vectorOf(v);
    n.value = Value(vec[i]);
    n.type = FieldType(FieldKind::Float);
    if (from.write) {
      auto parentWrite = from.write;
      Value::Kind kind = v.kind();
      // Keeps the other components as they were when read: y of (1, 2, 3) set to 5 writes back (1,
      // 5, 3).
      n.write = [parentWrite, kind, vec, i](const Value& c) {
        Vec4 copy = vec;
        copy[i] = static_cast<float>(c.asFloat());
        parentWrite(vectorValue(kind, copy));
      };
    }
    return n;
  }
  // A null is missing, because the thing may turn up later; any other kind without fields is an
  // error in the script.
  if (v.isNull()) missing(from.where + " is null");
  fail(from.where + " is a " + Value::kindName(v.kind()) + " and has no field " + inQuotes(s.name));
}

// A component node gives the object it sits on. A null value is treated as an empty reference, so
// it reports missing and not a wrong kind.
GameObject* Runner::objectOf(const Node& n) const {
  if (n.kind == Node::Kind::Object) return n.object;
  if (n.kind == Node::Kind::Value) {
    if (n.value.kind() == Value::Kind::Object || n.value.isNull()) {
      GameObject* g = n.value.asGameObject();
      if (!g) missing(n.where + " is null");
      return g;
    }
    fail(n.where + " is a " + Value::kindName(n.value.kind()) + ", not an object");
  }
  fail("Time is not an object");
}

std::string Runner::print(const Node& n) const {
  switch (n.kind) {
    case Node::Kind::Object:
      // Prints the component if the target named one, else the object.
      return Value::object(n.component ? static_cast<Object*>(n.component) : n.object).toString();
    case Node::Kind::Time:
      fail(std::string("Time needs a field (") + kTimeFields + ")");
    case Node::Kind::Value:
      break;
  }
  return oneLine(n.value.toString());
}

// ---------------------------------------------------------------- queries

std::string Runner::labelText(const Node& n, const char* field, const char* preferredType, const char* what) {
  // A plain value is its own label, so a target that already ends in a string or number field is
  // printed directly.
  if (n.kind == Node::Kind::Value && n.value.kind() != Value::Kind::Object && !n.value.isNull())
    return print(n);
  GameObject* obj = objectOf(n);
  // An empty result means that this component lacks the field and the search goes on; an empty
  // text is still a result.
  auto read = [&](Component* c) -> std::optional<std::string> {
    const TypeInfo* ti = c->typeInfo();
    if (!ti) return std::nullopt;
    const FieldInfo* f = ti->findField(field);
    if (!f) return std::nullopt;
    return oneLine(f->get(Target{c}).toString());
  };
  // A component named in the target comes before the search. If it lacks the field, its object is
  // searched like any other.
  if (n.kind == Node::Kind::Object && n.component)
    if (auto s = read(n.component)) return *s;
  // The object's own label first, else the first one below it (a button's
  // caption is a child of the button).
  auto search = [&](auto& self, GameObject& g) -> std::optional<std::string> {
    // Order of preference: the preferred type on this object, then any live component with such a
    // field, then the children, each branch to its end. The lambda receives itself as an argument
    // because it cannot call itself by name.
    if (Component* c = g.getComponent(preferredType))
      if (auto s = read(c)) return s;
    for (auto& c : g.components())
      if (!c->destroyed())
        if (auto s = read(c.get())) return s;
    for (Transform* child : g.transform().children())
      if (auto s = self(self, child->gameObject())) return s;
    return std::nullopt;
  };
  if (auto s = search(search, *obj)) return *s;
  std::string path = obj->path();
  fail(n.where + (n.where == path ? "" : " (" + path + ")") + " has no " + what);
}

// Leaves the log as it is, whereas printLog empties it, so several checks can look at the same
// entries.
std::string Runner::logText() const {
  std::string s;
  for (auto& l : log_.lines()) {
    if (!s.empty()) s += '\n';
    if (l.level == LogLevel::Error) s += "error: ";
    s += l.text;
  }
  return s;
}

std::string Runner::evaluate(const Query& q) {
  SettingsStore& prefs = engine().prefs();
  switch (q.kind) {
    case QueryKind::Get:
      return print(resolve(q.target));
    case QueryKind::Active:
      return objectOf(resolve(q.target))->activeInHierarchy() ? "true" : "false";
    case QueryKind::Text:
      return labelText(resolve(q.target), "text", "Text", "text label");
    case QueryKind::Fill:
      return labelText(resolve(q.target), "fillAmount", "Image", "image fill");
    case QueryKind::PrefsGetInt: {
      // No fallback and an unreadable one both count as 0.
      int fallback = q.fallback ? static_cast<int>(parseInteger(*q.fallback).value_or(0)) : 0;
      return std::to_string(prefs.getInt(q.key, fallback));
    }
    case QueryKind::PrefsGetFloat:
      return Value::formatFloat(prefs.getFloat(q.key));
    case QueryKind::PrefsGetString:
      return oneLine(prefs.getString(q.key));
    case QueryKind::PrefsHas:
      return prefs.hasKey(q.key) ? "true" : "false";
    case QueryKind::Scene: {
      std::string s;
      Scene* active = engine().activeScene();
      auto add = [&](const Scene* sc) {
        if (!s.empty()) s += ' ';
        s += std::to_string(sc->buildIndex()) + ":" + sc->name();
      };
      auto scenes = engine().loadedScenes();
      // The active scene comes first and the rest follow in loaded order. With scenes 0 and 2
      // loaded and 2 active, the line begins with 2.
      for (auto* sc : scenes)
        if (sc == active) add(sc);
      for (auto* sc : scenes)
        if (sc != active) add(sc);
      return s;
    }
    case QueryKind::Log:
      return logText();
    case QueryKind::Exists:
      return exists(q.target) ? "true" : "false";
    case QueryKind::Count:
      return count(q.target);
  }
  return {};
}

bool Runner::exists(const TargetExpr& target) {
  Node n;
  // Only Missing means no. Other errors go on to the caller, so a check on a misspelt field fails
  // loudly.
  try {
    n = resolve(target);
  } catch (const Missing&) {
    return false;
  }
  // An object waiting for the end of the frame to be destroyed is gone already.
  auto alive = [](Object* o) {
    if (auto* c = dynamic_cast<Component*>(o)) return !c->destroyed() && !c->gameObject().destroyed();
    auto* g = dynamic_cast<GameObject*>(o);
    return g && !g->destroyed();
  };
  if (n.kind == Node::Kind::Object)
    return alive(n.component ? static_cast<Object*>(n.component) : static_cast<Object*>(n.object));
  // A reference exists only if it points at something that is still alive.
  if (n.kind == Node::Kind::Value && (n.value.kind() == Value::Kind::Object || n.value.isNull()))
    return n.value.asObject() && alive(n.value.asObject());
  // Any other value that could be read exists, even a 0 or an empty string.
  return true;
}

std::string Runner::count(const TargetExpr& target) {
  // Counts the items of a list, or the direct children of an object without going deeper.
  Node n = resolve(target);
  if (n.kind == Node::Kind::Value && n.value.kind() == Value::Kind::List)
    return std::to_string(n.value.items().size());
  if (n.kind == Node::Kind::Value && n.value.kind() != Value::Kind::Object && !n.value.isNull())
    fail(n.where + " is a " + Value::kindName(n.value.kind()) +
         "; count counts an object's children or a list's items");
  GameObject* obj = objectOf(n);
  size_t children = 0;
  // Children waiting to be destroyed are left out, in line with exists.
  for (Transform* t : obj->transform().children())
    if (!t->gameObject().destroyed()) ++children;
  return std::to_string(children);
}

void Runner::printLog() {
  for (auto& l : log_.lines()) emit(oneLine((l.level == LogLevel::Error ? "error: " : "") + l.text));
  // Printed even when the log is empty, so a reader knows where the entries end. Clearing
  // afterwards makes the next log show only what is new.
  emit("--");
  log_.clear();
}

// ---------------------------------------------------------------- commands

void Runner::call(const Command& c) {
  std::vector<Step> dropped;
  Node n = resolve(c.target, 1, &dropped);
  // There is at least one entry, because resolve throws when it has no step to hold back.
  const std::string& opName = dropped.back().name;
  // Follows a field that refers to an object, so an operation can be called through it.
  if (n.kind == Node::Kind::Value && (n.value.kind() == Value::Kind::Object || n.value.isNull()))
    n = objectNode(n.value.asObject(), n.where);
  if (n.kind != Node::Kind::Object)
    fail(n.where + " is not a component or an object, so it has no operation " + inQuotes(opName));
  Component* target = n.component;
  const OpInfo* op = nullptr;
  // A named component must have the operation itself. For a plain object, the first live component
  // that has it is used, in component order.
  if (target) {
    if (const TypeInfo* ti = target->typeInfo()) op = ti->findOp(opName);
    if (!op) {
      std::string type = target->typeName();
      std::string who = n.where;
      // Adds the type only where the name of the target does not show it yet.
      if (!who.starts_with(type) && !who.ends_with(":" + type)) who += " (" + type + ")";
      fail(who + " has no operation " + inQuotes(opName));
    }
  } else {
    for (auto& comp : n.object->components()) {
      if (comp->destroyed() || !comp->typeInfo()) continue;
      if ((op = comp->typeInfo()->findOp(opName))) {
        target = comp.get();
        break;
      }
    }
    if (!op) fail(n.where + " has no component with an operation " + inQuotes(opName));
  }
  Value arg;
  if (op->arg) {
    if (!c.argument) fail(opName + " needs an argument (" + op->arg->describe() + ")");
    arg = parseValue(*c.argument, *op->arg, "argument of " + opName);
  } else if (c.argument && !trimmed(*c.argument).empty()) {
    fail(opName + " takes no argument, got " + inQuotes(*c.argument));
  }
  Value result;
  try {
    result = callOp(*op, Target{target}, op->arg ? &arg : nullptr);
  } catch (const ConversionError& e) {
    // A value that does not convert is the script's mistake and counts as an error.
    fail(n.where + "." + opName + ": " + e.what());
  } catch (const std::exception& e) {
    // A fault inside the game's own code is the game's: logged as the engine
    // logs faults of any call, and the script goes on.
    logFault(target, "operation " + opName, e.what());
    // errors_ stays as it was, so a fault in the game does not by itself make the script fail; a
    // script that cares has to check the log.
    return;
  }
  if (op->returnsValue) emit(oneLine(result.toString()));
}

void Runner::set(const Command& c) {
  Node n = resolve(c.target);
  if (n.kind == Node::Kind::Object) fail(n.where + " is an object; name the field to set");
  if (n.kind == Node::Kind::Time) fail("name the Time field to set (only Time.timeScale can be set)");
  // Stops operations read as fields, Time fields other than timeScale, and record fields without a
  // known type.
  if (!n.write || !n.type) fail(n.where + " cannot be set");
  // Only a string may be set without a value, and it then becomes empty.
  if (!c.argument && n.type->kind != FieldKind::String)
    fail(n.where + " needs a value (" + n.type->describe() + ")");
  std::string text = c.argument.value_or("");
  // A node's own parser goes first; layers use it to accept names as well as numbers.
  Value v = n.parse ? n.parse(text) : parseValue(text, *n.type, n.where);
  try {
    n.write(v);
  } catch (const ConversionError& e) {
    fail(n.where + ": " + e.what());
  }
}

void Runner::place(const Command& c) {
  GameObject* what = objectOf(resolve(c.target));
  // Moves the topmost object, so placing a wheel moves the whole vehicle. The root lands on the
  // given point, and a child 2 units from its root ends up 2 units from that point.
  GameObject& root = what->transform().root()->gameObject();
  Transform& t = root.transform();
  if (c.kind == CommandKind::PlaceInto) {
    GameObject* where = objectOf(resolve(c.other));
    t.setPositionAndRotation(where->transform().position(), where->transform().rotation());
  } else {
    Vec3 p(static_cast<float>(c.position[0]), static_cast<float>(c.position[1]),
           static_cast<float>(c.position[2]));
    // A yaw replaces the whole rotation, with 0 for the other two angles. Without one the object
    // keeps the rotation it had.
    if (c.yaw)
      t.setPositionAndRotation(p, quatFromEuler(Vec3(0, static_cast<float>(*c.yaw), 0)));
    else
      t.setPosition(p);
  }
  // A placed vehicle or load starts at rest wherever its bodies are.
  for (auto* comp : root.getComponentsInChildren<Component>(true)) {
    const TypeInfo* ti = comp->typeInfo();
    if (!ti) continue;
    // Found by name, so any component with a settable Vec3 field of either name is stopped,
    // whatever its type.
    for (const char* name : {"velocity", "angularVelocity"}) {
      const FieldInfo* f = ti->findField(name);
      if (f && f->type.kind == FieldKind::Vec3 && f->set) f->set(Target{comp}, Value(Vec3(0.0f)));
    }
  }
}

void Runner::spawn(const Command& c) {
  if (!engine().activeScene()) fail("spawn: no scene is loaded (launch first)");
  TemplateRef t = engine().findTemplate(c.name);
  if (!t) fail("spawn: there is no template named " + inQuotes(c.name) + " (see the log)");
  GameObject* g = nullptr;
  // With a position but no yaw the object is built with all angles 0; without a position, the
  // placement is left to instantiate.
  if (c.hasPosition) {
    Vec3 p(static_cast<float>(c.position[0]), static_cast<float>(c.position[1]),
           static_cast<float>(c.position[2]));
    g = engine().instantiate(t, p, quatFromEuler(Vec3(0, static_cast<float>(c.yaw.value_or(0)), 0)));
  } else {
    g = engine().instantiate(t);
  }
  if (!g) fail("spawn: " + inQuotes(c.name) + " could not be built (see the log)");
  // The reference, so that the script can name the new object even when an
  // object of that name is already there.
  emit(Value::object(g).toString());
}

void Runner::addComponent(const Command& c) {
  const TypeInfo* type = TypeRegistry::global().find(c.name);
  if (!type || !type->isComponent) fail("unknown component type " + inQuotes(c.name));
  // A type without a factory can be named in targets but not created.
  if (!type->factory) fail(c.name + " cannot be added: it is only a base of other types");
  GameObject* obj = objectOf(resolve(c.target));
  if (obj->destroyed()) fail("add: " + obj->path() + " is being destroyed");
  obj->addComponent(type->factory());
}

// One Runner serves one script, so variables, counters and the frame budget start fresh. finish
// runs even after the script was stopped early, so the tally is printed either way.
int runScriptStream(App& app, LogCapture& log, std::istream& in, std::ostream& out) {
  Runner runner(app, log, out);
  runner.runAll(in);
  return runner.finish();
}

}  // namespace at::scenario
