/*
 * Builds game objects from parsed JSON in two passes. The first creates objects and components,
 * sets names, transforms and flags at once, and queues component fields in deferred_. The second,
 * applyDeferred, converts the queued JSON to typed values and sets them once the objects that
 * their paths name exist. out_.all owns the objects and out_.roots points at the top ones;
 * buildScene and buildTemplate move both out, so a builder serves one build. A template instance
 * is built by a nested builder with its own queue and then taken over by the outer one.
 */
#include "platform/content/SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/content/ContentLibrary.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace at {

using nlohmann::json;

namespace {

// Limits templates inside templates and, in a separate count, parts inside parts. A file that
// names itself would otherwise recurse without end.
constexpr int kMaxTemplateDepth = 16;
// Objects inside objects: the game's content goes about 10 deep; far deeper
// is a broken file, and would run the builder (and every walk of the
// hierarchy) out of stack.
constexpr int kMaxObjectNesting = 64;

// One level deeper while an object's children are built.
class Deeper {
 public:
  // The destructor takes the level back, so the count stays right on an early return or an
  // exception. Copying is disabled because a copy would take it back twice.
  explicit Deeper(int& nesting) : nesting_(++nesting) {}
  ~Deeper() { --nesting_; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;

 private:
  int& nesting_;
};

// Tests the double before it is narrowed: 1e39 is a finite double but lies beyond the largest
// float, about 3.4e38. Infinity and NaN fail as well.
bool fitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

const char* jsonKind(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "bool";
    // Integers have their own word so that 1.5 in an integer field reads "expected an integer, got
    // number".
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer";
    case json::value_t::number_float:
      return "number";
    case json::value_t::string:
      return "string";
    case json::value_t::array:
      return "array";
    case json::value_t::object:
      return "object";
    default:
      return "value";
  }
}

Vec4 numbers(const json& j, size_t min, size_t max, const std::string& what) {
  if (!j.is_array() || j.size() < min || j.size() > max)
    throw ContentError(what + ": expected an array of " + std::to_string(min) +
                       (min == max ? "" : " to " + std::to_string(max)) + " numbers");
  // Elements not given keep these defaults, so [1, 2, 3] returns (1, 2, 3, 1). Callers that want
  // fewer numbers convert the result to a shorter vector.
  Vec4 v(0, 0, 0, 1);
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) throw ContentError(what + ": element " + std::to_string(i) + " is not a number");
    if (!fitsFloat(j[i].get<double>()))
      throw ContentError(what + ": element " + std::to_string(i) + " (" + j[i].dump() +
                         ") does not fit a float");
    v[static_cast<int>(i)] = j[i].get<float>();
  }
  return v;
}

Color parseColor(const json& j, const std::string& what) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // Length and digits are checked first, so std::stoi below gets only two valid hex digits and
    // cannot throw.
    if ((s.size() != 6 && s.size() != 8) ||
        s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      throw ContentError(what + ": colour \"" + j.get<std::string>() + "\" is not #rrggbb or #rrggbbaa");
    // Maps 00 to ff onto 0 to 1: "#ff8000" gives 1, about 0.502, 0 and an alpha of 1. Colours
    // written as arrays are not divided by 255 but taken as they are.
    auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
    return {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
  }
  Vec4 v = numbers(j, 3, 4, what);
  return {v.x, v.y, v.z, j.size() == 4 ? v.w : 1.0f};
}

}  // namespace

// depth counts templates inside templates and nesting counts objects inside objects. A nested
// builder starts from the outer one's counts, so both limits hold across files.
SceneBuilder::SceneBuilder(ContentLibrary& library, std::string fileLabel, bool /*isTemplate*/, int depth,
                           int nesting)
    : library_(library), file_(std::move(fileLabel)), depth_(depth), nesting_(nesting) {}

// Does not return, since failIn throws on every path. Callers rely on this and use the checked
// value straight after the call.
void SceneBuilder::fail(const GameObject* obj, const std::string& what, const std::string& message) const {
  failIn(file_, obj, what, message);
}

// Takes the file as an argument because a queued field may come from another file than the one
// file_ names when the error is found. With no object the text reads like "a.json: include:
// expected the name of a scene part".
void SceneBuilder::failIn(const std::string& file, const GameObject* obj, const std::string& what,
                          const std::string& message) const {
  std::string where = file;
  if (obj) where += ": " + (obj->path().empty() ? std::string("/") : obj->path());
  if (!what.empty()) where += ": " + what;
  throw ContentError(where + ": " + message);
}

BuiltObjects SceneBuilder::buildScene(const json& file) {
  if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array())
    fail(nullptr, "", "a scene file must be an object with an \"objects\" array");
  buildSceneObjects(file["objects"], "objects", 0);
  // Runs only when the roots and the included parts are in place, so a field may refer to an
  // object that comes later in the file. Entries run in queue order, so for the same field the
  // last one wins.
  for (const auto& d : deferred_) applyDeferred(d);
  // out_ is a member, so it is not moved without being told to, and its unique_ptrs cannot be
  // copied. The builder is empty afterwards.
  return std::move(out_);
}

void SceneBuilder::buildSceneObjects(const json& objects, const std::string& what, int includeDepth) {
  if (!objects.is_array()) fail(nullptr, what, "expected an array of objects");
  Scope scope;
  for (const auto& o : objects) {
    if (o.is_object() && o.contains("include")) {
      includePart(o, includeDepth);
      continue;
    }
    GameObject* root = buildObject(o, nullptr, scope);
    // An include adds its roots at its own place in the list, so out_.roots keeps the order in
    // which the objects are written. resolveObject searches this list, so a root cannot be found
    // by path before this push.
    out_.roots.push_back(root);
  }
}

void SceneBuilder::includePart(const json& j, int includeDepth) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "include" && it.key() != "set") fail(nullptr, it.key(), "unknown key of a part include");
  if (!j["include"].is_string()) fail(nullptr, "include", "expected the name of a scene part");
  const std::string name = j["include"].get<std::string>();
  // The scene's own list has depth 0, so parts can nest 16 deep and the include after that fails.
  if (includeDepth >= kMaxTemplateDepth)
    fail(nullptr, "include", "parts nest too deep (is \"" + name + "\" including itself?)");
  std::string error;
  auto part = library_.findPart(name, error);
  if (!part) fail(nullptr, "include", error);
  const json& root = part->root;
  if (!root.is_object() || !root.contains("objects"))
    failIn(part->file.string(), nullptr, "", "a scene part must be an object with an \"objects\" array");
  {
    // Objects of the part are named with the part's file in errors.
    std::string outer = std::exchange(file_, part->file.string());
    // Entries queued in here record the part's file, so errors found in the second pass still name
    // it. The old label must come back on both ways out, as the including file's later objects use
    // it.
    try {
      buildSceneObjects(root["objects"], "objects", includeDepth + 1);
    } catch (...) {
      file_ = outer;
      throw;
    }
    file_ = outer;
  }
  // Must follow the part's objects: the paths in "set" are looked up at once, and the overrides
  // have to be queued behind the part's own fields to replace them.
  if (j.contains("set")) addSceneOverrides(j["set"], name);
}

// "/Root/Child:Type.field": value, for objects a part brought into the scene.
void SceneBuilder::addSceneOverrides(const json& set, const std::string& partName) {
  const std::string what = "include \"" + partName + "\": set";
  if (!set.is_object()) fail(nullptr, what, "expected an object of \"/Path:Type.field\": value");
  Scope scope;
  for (auto it = set.begin(); it != set.end(); ++it) {
    const std::string& key = it.key();
    // The last colon ends the path and the dot is searched only after it, so object names may
    // contain dots: "/Mk.2/Gun:Weapon.damage" splits into "/Mk.2/Gun" and "Weapon.damage".
    auto colon = key.rfind(':');
    auto dot = colon == std::string::npos ? std::string::npos : key.find('.', colon);
    if (colon == std::string::npos || dot == std::string::npos)
      fail(nullptr, what, "key \"" + key + "\" is not \"/Path:Type.field\"");
    GameObject* target = nullptr;
    try {
      // Looks among the roots built so far. Objects listed above the include can be named as well
      // as those of the part, but not ones further down the list.
      target = resolveObject(key.substr(0, colon), scope, what);
    } catch (const ContentError& e) {
      fail(nullptr, what, e.what());
    }
    // The same forms as a template instance's "set", rooted at the target.
    json one;
    // "/Truck:Engine.power" becomes ":Engine.power", where the empty path stands for the target
    // itself. The target then also acts as the instance, so "./Child" in a value starts from it.
    one[":" + key.substr(colon + 1)] = it.value();
    addOverrides(*target, one, scope);
  }
}

BuiltObjects SceneBuilder::buildTemplate(const json& rootJson) {
  Scope scope;
  scope.relative = true;
  // The scope's root is known only once the root object exists; deferred
  // entries made before that get it patched in below.
  GameObject* root = buildObject(rootJson, nullptr, scope);
  // Each entry holds its own copy of the scope, taken while the root was still null. Without this
  // step a relative path in a field would fail in resolveObject for want of a base.
  for (auto& d : deferred_)
    if (d.scope.relative && !d.scope.root) d.scope.root = root;
  out_.roots.push_back(root);
  for (const auto& d : deferred_) applyDeferred(d);
  return std::move(out_);
}

// Touches only the keys that are present. That lets it serve a new object, an instance whose
// template has already set values, and a patch with a single key from "set".
void SceneBuilder::applyObjectFields(GameObject& obj, const json& j) {
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) fail(&obj, "tag", "expected a string");
    obj.setTag(j["tag"].get<std::string>());
  }
  if (j.contains("layer")) {
    const json& l = j["layer"];
    if (l.is_number_integer()) {
      int n = l.get<int>();
      if (n < 0 || n > 31) fail(&obj, "layer", "layer numbers run from 0 to 31");
      obj.setLayer(n);
    } else if (l.is_string()) {
      const auto& names = library_.layers();
      // A layer's position in the build list is its number: with ["Default", "Vehicle"], "Vehicle"
      // gives 1.
      auto it = std::find(names.begin(), names.end(), l.get<std::string>());
      if (it == names.end()) fail(&obj, "layer", "unknown layer \"" + l.get<std::string>() + "\"");
      obj.setLayer(static_cast<int>(it - names.begin()));
    } else {
      fail(&obj, "layer", "expected a layer name or number");
    }
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) fail(&obj, "active", "expected true or false");
    obj.setActive(j["active"].get<bool>());
  }
  Transform& t = obj.transform();
  try {
    if (j.contains("position")) t.setLocalPosition(Vec3(numbers(j["position"], 3, 3, "position")));
    if (j.contains("rotation")) {
      const json& r = j["rotation"];
      // Four numbers are a quaternion written x, y, z, w, while the Quat constructor takes w
      // first; [0, 0, 0, 1] means no rotation. Any other value must be three Euler angles.
      if (r.is_array() && r.size() == 4) {
        Vec4 q = numbers(r, 4, 4, "rotation");
        t.setLocalRotation(Quat(q.w, q.x, q.y, q.z));
      } else {
        t.setLocalEulerAngles(Vec3(numbers(r, 3, 3, "rotation")));
      }
    }
    if (j.contains("scale")) {
      const json& s = j["scale"];
      // A single number scales the three axes alike. It does not go through numbers(), so its
      // range is checked here.
      if (s.is_number() && !fitsFloat(s.get<double>()))
        fail(&obj, "scale", s.dump() + " does not fit a float");
      if (s.is_number())
        t.setLocalScale(Vec3(s.get<float>()));
      else
        t.setLocalScale(Vec3(numbers(s, 3, 3, "scale")));
    }
  } catch (const ContentError& e) {
    fail(&obj, "", e.what());
  }
}

// Builds depth first and adds an object to out_.all before its children, so parents come before
// their descendants there. The returned pointer does not own the object.
GameObject* SceneBuilder::buildObject(const json& j, GameObject* parent, const Scope& scope) {
  if (!j.is_object()) fail(parent, "", std::string("an object must be a JSON object, not ") + jsonKind(j));
  // Checked before anything is created at this level. The count includes levels outside the
  // current template, because nested builders carry it on.
  if (nesting_ >= kMaxObjectNesting)
    fail(parent, "children", "objects nest more than " + std::to_string(kMaxObjectNesting) + " levels deep");
  // Lives until the function returns, so it covers the children as well as a template instance
  // built from here.
  Deeper deeper(nesting_);
  if (j.contains("template")) return buildInstance(j, parent, scope);

  static const char* known[] = {"name",     "tag",   "layer",      "active",  "position",
                                "rotation", "scale", "components", "children"};
  std::string name = "GameObject";
  if (j.contains("name")) {
    if (!j["name"].is_string()) fail(parent, "name", "expected a string");
    name = j["name"].get<std::string>();
  }
  // Growth of out_.all moves the unique_ptrs but not the objects, so raw pointers to them stay
  // valid for the whole build.
  out_.all.push_back(std::make_unique<GameObject>(name));
  GameObject* obj = out_.all.back().get();
  if (parent) obj->transform().setParent(&parent->transform(), false);
  // A misspelt key such as "postion" stops the build here instead of being ignored without a word.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
      fail(obj, it.key(), "unknown object key");
  applyObjectFields(*obj, j);
  if (j.contains("components")) addComponents(*obj, j["components"], scope);
  if (j.contains("children")) {
    if (!j["children"].is_array()) fail(obj, "children", "expected an array");
    // Children share the scope of this object, so relative paths in them start from the template's
    // root and not from their parent.
    for (const auto& c : j["children"]) buildObject(c, obj, scope);
  }
  return obj;
}

// The order of steps decides which value wins: first the template with its own values, then the
// instance's name and object fields, its extra components and children, and "set" at the end.
GameObject* SceneBuilder::buildInstance(const json& j, GameObject* parent, const Scope& scope) {
  static const char* known[] = {"template", "name",  "tag",        "layer",    "active", "position",
                                "rotation", "scale", "components", "children", "set"};
  if (!j["template"].is_string()) fail(parent, "template", "expected a template name");
  std::string tname = j["template"].get<std::string>();
  // Without this limit a template that contains an instance of itself would recurse until the
  // stack ran out.
  if (depth_ >= kMaxTemplateDepth)
    fail(parent, "template", "templates nest too deep (is \"" + tname + "\" using itself?)");
  TemplateRef ref = library_.findTemplate(tname);
  if (!ref) fail(parent, "template", "no template named \"" + tname + "\"");
  // The instance stands where its template's root does: one level, not two.
  SceneBuilder sub(library_, ref.asset->file.string(), true, depth_ + 1, nesting_ - 1);
  // Runs both passes for the template before its root gets a parent here. Its references are
  // therefore settled within the template and cannot reach the objects around it.
  BuiltObjects built = sub.buildTemplate(ref.asset->root);
  GameObject* root = built.roots.front();
  // Ownership passes to this builder while the objects stay where they are, so root remains valid.
  // It is not added to out_.roots, since only the caller knows whether the instance is a root.
  for (auto& o : built.all) out_.all.push_back(std::move(o));
  if (parent) root->transform().setParent(&parent->transform(), false);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return it.key() == k; }))
      fail(root, it.key(), "unknown key of a template instance");
  if (j.contains("name")) {
    if (!j["name"].is_string()) fail(root, "name", "expected a string");
    root->setName(j["name"].get<std::string>());
  }
  applyObjectFields(*root, j);
  // These components are written in the file that uses the template, so their paths follow that
  // file's scope and not the template's.
  if (j.contains("components")) addComponents(*root, j["components"], scope);
  if (j.contains("children")) {
    if (!j["children"].is_array()) fail(root, "children", "expected an array");
    for (const auto& c : j["children"]) buildObject(c, root, scope);
  }
  // Comes after the children so that a path in "set" can also reach objects that the instance
  // added itself.
  if (j.contains("set")) addOverrides(*root, j["set"], scope);
  return root;
}

void SceneBuilder::addComponents(GameObject& obj, const json& list, const Scope& scope) {
  if (!list.is_array()) fail(&obj, "components", "expected an array");
  for (const auto& cj : list) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      fail(&obj, "components", "each component needs a \"type\" name");
    std::string typeName = cj["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::global().find(typeName);
    // The registry also holds types that are not components, so finding the name is not enough.
    if (!type || !type->isComponent) fail(&obj, "components", "unknown component type \"" + typeName + "\"");
    if (!type->factory)
      fail(&obj, "components", "component type \"" + typeName + "\" cannot be created (abstract)");
    Component& c = obj.addComponent(type->factory());
    for (auto it = cj.begin(); it != cj.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      // Applied at once: a plain flag holds no path that would have to wait for other objects.
      if (key == "enabled") {
        if (!it->is_boolean()) fail(&obj, typeName + ".enabled", "expected true or false");
        c.setEnabled(it->get<bool>());
        continue;
      }
      // The field's name is checked now, but its value is converted only in the second pass. A
      // wrong name is therefore reported before any wrong value in the queue.
      const FieldInfo* f = type->findField(key);
      if (!f) fail(&obj, typeName + "." + key, "no such field");
      Deferred d;
      d.component = &c;
      d.object = &obj;
      d.field = f;
      d.fieldName = typeName + "." + key;
      d.value = *it;
      d.scope = scope;
      // includePart changes file_ during the first pass, so the entry records the label that
      // applies now.
      d.file = file_;
      deferred_.push_back(std::move(d));
    }
  }
}

// Splits each key into path, type and field, so "Deck/Slot1:Hook.length" sets length on the Hook
// of Deck/Slot1. Object fields and "enabled" take effect at once, and other fields join the queue.
void SceneBuilder::addOverrides(GameObject& instance, const json& set, const Scope& scope) {
  if (!set.is_object()) fail(&instance, "set", "expected an object of \"Path:Type.field\": value");
  for (auto it = set.begin(); it != set.end(); ++it) {
    const std::string& key = it.key();
    auto colon = key.rfind(':');
    if (colon == std::string::npos)
      fail(&instance, "set", "key \"" + key + "\" is not \"Child/Path:Type.field\"");
    std::string path = key.substr(0, colon);
    std::string rest = key.substr(colon + 1);
    // The type name ends at the first dot, and whatever follows is looked up whole as the field
    // name.
    auto dot = rest.find('.');
    if (dot == std::string::npos) fail(&instance, "set", "key \"" + key + "\" names no field");
    std::string typeName = rest.substr(0, dot);
    std::string fieldName = rest.substr(dot + 1);
    GameObject* target = &instance;
    if (!path.empty() && path != ".") {
      // The path is searched below the instance, at once, so the child must already exist. An
      // empty path or "." skips the search and means the instance itself.
      Transform* t = instance.transform().find(path);
      if (!t) fail(&instance, "set", "no child \"" + path + "\" in the instance");
      target = &t->gameObject();
    }
    Deferred d;
    d.object = target;
    d.fieldName = key;
    d.value = it.value();
    d.scope = scope;
    // Only "." and paths with "./" start from the instance. Other paths in the value still follow
    // the scope of the file that holds the "set".
    d.scope.instance = &instance;
    d.file = file_;
    // GameObject is not a component, so its fields are set directly and the entry prepared above
    // is dropped.
    if (typeName == "GameObject") {
      json patch;
      // Wraps the value as a small object so that applyObjectFields makes the same checks as for a
      // full one: "Deck:GameObject.layer": 3 becomes {"layer": 3}.
      patch[fieldName] = it.value();
      if (fieldName == "name") {
        if (!it->is_string()) fail(target, key, "expected a string");
        target->setName(it->get<std::string>());
      } else if (fieldName == "active" || fieldName == "tag" || fieldName == "layer" ||
                 fieldName == "position" || fieldName == "rotation" || fieldName == "scale") {
        applyObjectFields(*target, patch);
      } else {
        fail(target, key, "a GameObject has no field \"" + fieldName + "\"");
      }
      continue;
    }
    Component* c = target->getComponent(typeName);
    if (!c) fail(target, key, "no " + typeName + " component here");
    if (fieldName == "enabled") {
      if (!it->is_boolean()) fail(target, key, "expected true or false");
      c->setEnabled(it->get<bool>());
      continue;
    }
    const FieldInfo* f = c->typeInfo()->findField(fieldName);
    if (!f) fail(target, key, "no such field");
    d.component = c;
    d.field = f;
    // The nested builder has already applied the template's own fields, including any "set" inside
    // it, so this later entry replaces them and the outermost "set" wins.
    deferred_.push_back(std::move(d));
  }
}

// Second pass for one field. Conversion and setting share the try block, so a failure in either is
// reported with the file, object and field that the entry recorded.
void SceneBuilder::applyDeferred(const Deferred& d) {
  Value v;
  try {
    v = toValue(d.value, d.field->type, d.scope, d.fieldName);
    d.field->set(Target{d.component, nullptr}, v);
  } catch (const ContentError& e) {
    failIn(d.file, d.object, d.fieldName, e.what());
  } catch (const ConversionError& e) {
    failIn(d.file, d.object, d.fieldName, e.what());
  }
}

// Tries three kinds of path in turn: "./" inside an instance, paths relative to a template's root,
// and scene paths that start with a slash. Failure is a ContentError and not null, so callers use
// the result unchecked.
GameObject* SceneBuilder::resolveObject(const std::string& pathIn, const Scope& scope,
                                        const std::string& what) {
  std::string path = pathIn;
  const GameObject* base = nullptr;
  // This test must come before the template case, where "." means the template's root and not the
  // instance. rfind with position 0 asks whether the path starts with "./"; "./Wheel" leaves
  // "Wheel" to find below the instance.
  if (scope.instance && (path == "." || path.rfind("./", 0) == 0)) {
    base = scope.instance;
    path = path == "." ? "" : path.substr(2);
  } else if (scope.relative) {
    if (!path.empty() && path[0] == '/')
      throw ContentError("\"" + pathIn + "\": paths in a template are relative to its root (no leading /)");
    base = scope.root;
    if (path == ".") path.clear();
  } else {
    if (path.empty() || path[0] != '/')
      throw ContentError("\"" + pathIn + "\": object paths in a scene start with /");
    std::string_view p(path);
    p.remove_prefix(1);
    auto slash = p.find('/');
    // "/Truck/Deck/Slot1" gives the root name "Truck" and the rest "Deck/Slot1". Without a second
    // slash, substr takes the whole name and the rest is empty.
    std::string rootName(p.substr(0, slash));
    std::string rest = slash == std::string_view::npos ? "" : std::string(p.substr(slash + 1));
    // Root names may repeat. If the first match lacks the child, the search goes on to the next
    // root of that name; with no child in the path, the first match wins.
    for (auto* r : out_.roots)
      if (r->name() == rootName) {
        if (rest.empty()) return r;
        if (Transform* t = r->transform().find(rest)) return &t->gameObject();
      }
    throw ContentError("no object at \"" + pathIn + "\" (" + what + ")");
  }
  // Happens when a template path is looked up while the scope's root is still null, before
  // buildTemplate has filled it in.
  if (!base) throw ContentError("\"" + pathIn + "\" cannot be resolved here");
  if (path.empty()) return const_cast<GameObject*>(base);
  if (Transform* t = base->transform().find(path)) return &t->gameObject();
  throw ContentError("no object at \"" + pathIn + "\" (" + what + ")");
}

// A suffix such as "Deck/Slot1:Hook" asks for that component. Without one, the field's declared
// type decides between the object and one of its components.
Object* SceneBuilder::resolveReference(const std::string& ref, const FieldType* type, const Scope& scope,
                                       const std::string& what) {
  std::string path = ref;
  std::string typeName;
  auto colon = ref.rfind(':');
  if (colon != std::string::npos) {
    path = ref.substr(0, colon);
    typeName = ref.substr(colon + 1);
  }
  GameObject* obj = resolveObject(path, scope, what);
  if (typeName.empty()) {
    // A component field may name just the object: "Deck/Slot1" in a field that refers to a Hook
    // yields the Hook found there, or an error if there is none.
    if (type && type->kind == FieldKind::ComponentRef) {
      const TypeInfo* want = type->refType();
      if (want) {
        Component* c = obj->getComponent(want->name);
        if (!c) throw ContentError("\"" + ref + "\" has no " + want->name + " component");
        return c;
      }
    }
    return obj;
  }
  Component* c = obj->getComponent(typeName);
  if (!c) throw ContentError("\"" + ref + "\": no " + typeName + " component on that object");
  return c;
}

// Turns each call into a record of target, component, op and, if given, arg. Component types and
// operations are checked against the registry here, so a misspelt operation fails the build and
// not the moment when the event fires.
Value SceneBuilder::eventValue(const json& j, const Scope& scope, const std::string& what) {
  if (!j.is_array()) throw ContentError("an event is an array of calls");
  std::vector<Value> items;
  for (const auto& b : j) {
    if (!b.is_object() || !b.contains("target") || !b.contains("op"))
      throw ContentError("each event call needs \"target\" and \"op\"");
    std::string target = b["target"].get<std::string>();
    std::string component = b.contains("component") ? b["component"].get<std::string>() : "";
    // "/Door:Animator" is short for target "/Door" with component "Animator". The suffix wins over
    // a separate "component" key.
    auto colon = target.rfind(':');
    if (colon != std::string::npos) {
      component = target.substr(colon + 1);
      target = target.substr(0, colon);
    }
    std::string opName = b["op"].get<std::string>();
    GameObject* obj = resolveObject(target, scope, what);
    std::vector<std::pair<std::string, Value>> fields;
    fields.emplace_back("target", Value::object(obj));
    fields.emplace_back("component", Value(component));
    fields.emplace_back("op", Value(opName));
    if (component.empty() || component == "GameObject") {
      if (opName != "SetActive") throw ContentError("a GameObject has no operation \"" + opName + "\"");
      if (b.contains("arg")) fields.emplace_back("arg", Value(b["arg"].get<bool>()));
    } else {
      const TypeInfo* t = TypeRegistry::global().find(component);
      if (!t) throw ContentError("event call: unknown component type \"" + component + "\"");
      if (!obj->getComponent(component))
        throw ContentError("event call: " + target + " has no " + component + " component");
      const OpInfo* op = t->findOp(opName);
      if (!op) throw ContentError("event call: " + component + " has no operation \"" + opName + "\"");
      // The argument is converted by the type that the operation declares, so it may itself be a
      // reference and follows the same path rules as a field.
      if (b.contains("arg")) {
        if (!op->arg) throw ContentError("event call: " + component + "." + opName + " takes no argument");
        fields.emplace_back("arg", toValue(b["arg"], *op->arg, scope, what + " argument"));
      }
    }
    items.push_back(Value::record(nullptr, std::move(fields)));
  }
  return Value::list(std::move(items));
}

// The declared type of the field, not the kind of JSON, picks the conversion. Lists, records and
// event arguments recurse through here. Errors carry no file or object, as applyDeferred adds
// both.
Value SceneBuilder::toValue(const json& j, const FieldType& type, const Scope& scope,
                            const std::string& what) {
  // Returns the error instead of throwing it, so that the throw stands in each case and visibly
  // ends it.
  auto wrong = [&](const char* expected) -> ContentError {
    return ContentError(std::string("expected ") + expected + ", got " + jsonKind(j));
  };
  switch (type.kind) {
    case FieldKind::Bool:
      if (j.is_boolean()) return Value(j.get<bool>());
      throw wrong("true or false");
    case FieldKind::Int:
      if (j.is_number_integer()) return Value(j.get<long long>());
      if (j.is_number_float() &&
          j.get<double>() == static_cast<double>(static_cast<long long>(j.get<double>())))
        return Value(static_cast<long long>(j.get<double>()));
      throw wrong("an integer");
    case FieldKind::Float:
      if (j.is_number()) return Value(j.get<double>());
      throw wrong("a number");
    case FieldKind::String:
      if (j.is_string()) return Value(j.get<std::string>());
      if (j.is_null()) return Value(std::string());  // an empty name (no clip, no material)
      throw wrong("a string");
    case FieldKind::Vec2:
      return Value(Vec2(numbers(j, 2, 2, "vector")));
    case FieldKind::Vec3:
      return Value(Vec3(numbers(j, 3, 3, "vector")));
    case FieldKind::Vec4:
      return Value(numbers(j, 4, 4, "vector"));
    case FieldKind::Color:
      return Value(parseColor(j, "colour"));
    case FieldKind::Quat: {
      // The same two forms as an object's "rotation": x, y, z, w for four numbers, otherwise three
      // Euler angles in degrees.
      if (j.is_array() && j.size() == 4) {
        Vec4 q = numbers(j, 4, 4, "rotation");
        return Value(Quat(q.w, q.x, q.y, q.z));
      }
      return Value(quatFromEuler(Vec3(numbers(j, 3, 3, "rotation (Euler degrees)"))));
    }
    case FieldKind::Enum: {
      const EnumInfo* info = type.enumInfo();
      // A number is stored as given, without a check that the enum has a name for it.
      if (j.is_number_integer()) return Value::enumValue(info, j.get<long long>());
      if (j.is_string()) {
        // Without enum information no name can be matched, so such a field accepts numbers only.
        auto v = info ? info->parse(j.get<std::string>()) : std::nullopt;
        if (!v)
          throw ContentError("\"" + j.get<std::string>() + "\" is not a value of " +
                             (info ? info->name : "the enum"));
        return Value::enumValue(info, *v);
      }
      throw wrong("an enum name or number");
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      if (j.is_null()) return Value::object(nullptr);
      if (j.is_string()) return Value::object(resolveReference(j.get<std::string>(), &type, scope, what));
      throw wrong("an object path");
    case FieldKind::TemplateRef: {
      // null gives an empty reference on purpose, while a name that cannot be loaded is an error.
      if (j.is_null()) return Value::templ({});
      if (!j.is_string()) throw wrong("a template name");
      TemplateRef t = library_.findTemplate(j.get<std::string>());
      if (!t) throw ContentError("no template named \"" + j.get<std::string>() + "\"");
      return Value::templ(t);
    }
    case FieldKind::Event:
      return eventValue(j, scope, what);
    case FieldKind::Record: {
      const TypeInfo* rt = type.refType();
      if (!j.is_object() || !rt) throw wrong("an object");
      std::vector<std::pair<std::string, Value>> fields;
      // Only keys present in the JSON go into the record; fields left out are not filled in here.
      for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = rt->findField(it.key());
        if (!f) throw ContentError("record " + rt->name + " has no field \"" + it.key() + "\"");
        try {
          fields.emplace_back(it.key(), toValue(*it, f->type, scope, what + "." + it.key()));
        } catch (const ContentError& e) {
          throw ContentError(it.key() + ": " + e.what());
        }
      }
      return Value::record(rt, std::move(fields));
    }
    case FieldKind::List: {
      if (!j.is_array()) throw wrong("an array");
      std::vector<Value> items;
      for (size_t i = 0; i < j.size(); ++i) {
        try {
          items.push_back(toValue(j[i], *type.element, scope, what));
        } catch (const ContentError& e) {
          // Each level puts its own position in front as the error passes up, so a bad value in
          // the third record of a list reads "[2]: speed: expected a number, got string".
          throw ContentError("[" + std::to_string(i) + "]: " + e.what());
        }
      }
      return Value::list(std::move(items));
    }
  }
  // The cases above either return or throw, so only a kind without a case of its own gets here.
  throw ContentError("unsupported field type");
}

}  // namespace at
