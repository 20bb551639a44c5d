/*
 * Turns the JSON under one content folder into scenes, templates and scene parts. The constructor
 * reads the build list, and a scene's position in that list is its index. Text passes through
 * parseJsonText, which refuses deep nesting and repeated keys before a SceneBuilder sees the tree.
 * A scene file is read again for each build, while parsed templates and parts are cached under
 * mutex_ and shared as const. The build functions turn exceptions into an error string and an
 * empty optional, which lets check() gather problems across the content instead of stopping at the
 * first.
 */
#include "platform/content/ContentLibrary.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/content/SceneBuilder.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"

namespace at {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Deeper nesting than any content has (a scene reaches about 20) is a broken
// or hostile file; refused before parsing, so that nothing that walks the
// parsed tree can run out of stack.
constexpr int kMaxJsonDepth = 256;

// Line and column count from 1, and a column is a byte, not a character. Offset 3 in "a\nbc" gives
// 2:2, the position of the c.
std::string lineAndColumn(const std::string& text, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}

// Scans the raw text in a loop, so the check itself needs no deep stack. Strings and comments are
// skipped because a bracket inside them opens nothing. Malformed text is not reported here but
// left to the parser.
void checkNesting(const std::string& text, const std::string& label) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // Stops on the closing quote. A backslash also skips the character after it, so an escaped
      // quote does not end the string early.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      // Lands on the slash that closes the comment, which the outer loop then steps past; an
      // unclosed comment ends the scan.
      i = end == std::string::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        throw std::runtime_error(label + ":" + lineAndColumn(text, i) + ": nested more than " +
                                 std::to_string(kMaxJsonDepth) + " levels deep");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// JSON itself lets a key repeat and keeps the last value: in a content file
// that is always a mistake (one of the two values is silently lost).
class DuplicateKeys {
 public:
  explicit DuplicateKeys(const std::string& label) : label_(label) {}
  // Parser callback that mirrors the open objects in levels_. A key event comes only after its
  // object_start, so levels_.back() exists there. Returning true keeps the value; the callback
  // acts only by throwing.
  bool operator()(int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        levels_.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!levels_.empty()) levels_.pop_back();
        break;
      case json::parse_event_t::key: {
        Level& level = levels_.back();
        level.lastKey = parsed.get<std::string>();
        // insert reports false for a key already in the set, so {"a": 1, "a": 2} throws at the
        // second "a", before its value is read.
        if (!level.keys.insert(level.lastKey).second)
          throw std::runtime_error(
              label_ + ": key \"" + level.lastKey + "\" appears twice in " +
              (level.name.empty() ? std::string("one object") : "object \"" + level.name + "\"") +
              " (the second would silently replace the first)");
        break;
      }
      case json::parse_event_t::value:
        // The name serves only the error message. A repeat found before the object's "name" has
        // been read is reported as being in "one object".
        if (!levels_.empty() && levels_.back().lastKey == "name" && parsed.is_string())
          levels_.back().name = parsed.get<std::string>();
        break;
      default:
        break;
    }
    return true;
  }

 private:
  struct Level {
    std::set<std::string> keys;
    std::string lastKey;
    std::string name;
  };
  std::string label_;
  std::vector<Level> levels_;
};

}  // namespace

json parseJsonText(const std::string& text, const std::string& label) {
  checkNesting(text, label);
  try {
    // The error thrown by DuplicateKeys is not a json::parse_error, so it passes the catch below
    // unchanged and carries the label but no line or column.
    return json::parse(text, DuplicateKeys(label), true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column.
    size_t line = 1, col = 1;
    // e.byte counts from 1, so the loop stops one short of it: byte 5 on the first line walks
    // offsets 0 to 3 and gives column 5.
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string msg = e.what();
    // The library puts its own prefix and position before these words; cutting there avoids giving
    // the position twice.
    auto pos = msg.find("syntax error");
    throw std::runtime_error(label + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " +
                             (pos == std::string::npos ? msg : msg.substr(pos)));
  }
}

json parseJsonFile(const fs::path& file) {
  // Binary mode keeps line endings as they are on disk, so byte offsets in errors match the file.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return parseJsonText(ss.str(), file.string());
}

ContentLibrary::ContentLibrary(fs::path dir) : dir_(std::move(dir)) {
  fs::path listFile = dir_ / "buildlist.json";
  json list = parseJsonFile(listFile);
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
    throw std::runtime_error(listFile.string() + ": needs a \"scenes\" array");
  for (size_t i = 0; i < list["scenes"].size(); ++i) {
    const json& s = list["scenes"][i];
    if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
        !s["file"].is_string())
      throw std::runtime_error(listFile.string() + ": scene " + std::to_string(i) +
                               " needs a \"name\" and a \"file\"");
    // The order of these pushes fixes the scene indices. The scene file itself is not opened here,
    // so a missing one shows up in buildScene.
    scenes_.push_back({s["name"].get<std::string>(), s["file"].get<std::string>()});
  }
  if (list.contains("layers")) {
    if (!list["layers"].is_array() || list["layers"].size() > 32)
      throw std::runtime_error(listFile.string() + ": \"layers\" must be an array of at most 32 names");
    // An entry that is not a string still takes its place as an empty name, because a layer's
    // position is its number and dropping one would shift the rest.
    for (auto& l : list["layers"]) layers_.push_back(l.is_string() ? l.get<std::string>() : std::string());
  }
}

std::optional<int> ContentLibrary::indexOf(const std::string& name) const {
  // If two scenes share a name, the lower index wins.
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

std::string ContentLibrary::nameOf(int index) const {
  if (index < 0 || index >= sceneCount()) return {};
  return scenes_[static_cast<size_t>(index)].name;
}

std::optional<BuiltObjects> ContentLibrary::buildScene(int index, std::string& error) {
  if (index < 0 || index >= sceneCount()) {
    error = "no scene " + std::to_string(index) + " in the build list";
    return std::nullopt;
  }
  fs::path file = dir_ / scenes_[static_cast<size_t>(index)].file;
  try {
    // Read from disk on each call, so a changed scene file takes effect at the next build, unlike
    // templates and parts, which stay cached.
    json j = parseJsonFile(file);
    SceneBuilder b(*this, file.string(), false);
    return b.buildScene(j);
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::optional<BuiltObjects> ContentLibrary::buildTemplate(const TemplateAsset& t, std::string& error) {
  try {
    SceneBuilder b(*this, t.file.string(), true);
    return b.buildTemplate(t.root);
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::optional<BuiltObjects> ContentLibrary::buildFromText(const std::string& text, const std::string& label,
                                                          std::string& error, bool isTemplate) {
  try {
    json j = parseJsonText(text, label);
    SceneBuilder b(*this, label, isTemplate);
    // The choice also decides how object paths are read: from the template's root, or from the
    // scene's roots with a leading slash.
    return isTemplate ? b.buildTemplate(j) : b.buildScene(j);
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::shared_ptr<const TemplateAsset> ContentLibrary::loadTemplate(const std::string& name,
                                                                  std::string& error) {
  return loadAsset(templates_, "templates", "template", name, error);
}

std::shared_ptr<const TemplateAsset> ContentLibrary::findPart(const std::string& name, std::string& error) {
  return loadAsset(parts_, "parts", "scene part", name, error);
}

// The lock is held across the file read, so two threads asking for the same name parse it once.
// mutex_ is not recursive: nothing called from here may load another asset. Failures are not
// cached, so a file added later is found by the next call.
std::shared_ptr<const TemplateAsset> ContentLibrary::loadAsset(
    std::map<std::string, std::shared_ptr<const TemplateAsset>>& cache, const char* folder, const char* kind,
    const std::string& name, std::string& error) {
  std::lock_guard lock(mutex_);
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  // The name becomes part of a path, so an empty name, a leading slash and ".." anywhere in it are
  // refused; even "a..b" fails.
  if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') {
    error = std::string("bad ") + kind + " name \"" + name + "\"";
    return nullptr;
  }
  // A name may contain folders: template "vehicles/jeep" is read from
  // templates/vehicles/jeep.json.
  fs::path file = dir_ / folder / (name + ".json");
  if (!fs::exists(file)) {
    error = std::string("no ") + kind + " named \"" + name + "\" (" + file.string() + ")";
    return nullptr;
  }
  auto asset = std::make_shared<TemplateAsset>();
  asset->name = name;
  asset->file = file;
  try {
    asset->root = parseJsonFile(file);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  cache[name] = asset;
  return asset;
}

TemplateRef ContentLibrary::findTemplate(const std::string& name) {
  std::string error;
  auto asset = loadTemplate(name, error);
  // A missing file and a damaged one look the same to the caller, who gets an empty reference; the
  // reason goes only to the log.
  if (!asset) {
    log::error("template: {}", error);
    return {};
  }
  return TemplateRef{asset, name};
}

std::vector<std::string> ContentLibrary::templateNames() const {
  std::vector<std::string> out;
  fs::path root = dir_ / "templates";
  if (!fs::exists(root)) return out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    fs::path rel = fs::relative(e.path(), root);
    // Without the extension and with forward slashes, the result is a name that loadTemplate
    // accepts: vehicles/jeep.json becomes "vehicles/jeep".
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  // Directory iteration has no fixed order; sorting keeps the list, and the report of check(), the
  // same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

std::string pathOf(const GameObject& obj) {
  std::string path;
  // Climbs from the object to its root and puts each name in front, so Slot1 under Deck under
  // Truck gives "/Truck/Deck/Slot1".
  for (const Transform* t = &obj.transform(); t; t = t->parent()) path = "/" + t->gameObject().name() + path;
  return path;
}

}  // namespace

void ContentLibrary::checkSceneReferences(const BuiltObjects& built, const std::string& file,
                                          std::vector<std::string>& problems) const {
  for (const auto& obj : built.all) {
    for (const auto& c : obj->components()) {
      const TypeInfo* type = c->typeInfo();
      if (!type) continue;
      for (const FieldInfo* f : type->allFields()) {
        if (f->sceneRef == FieldInfo::SceneRef::None || f->isStatic) continue;
        // Reads the value from the built component, not from the JSON, so a default that the file
        // never mentions is checked too.
        const Value v = f->get(Target{c.get()});
        std::string problem;
        if (f->sceneRef == FieldInfo::SceneRef::Number && v.asInt() >= sceneCount())
          problem = "scene " + v.toString() + " is not in the build list (scenes 0 to " +
                    std::to_string(sceneCount() - 1) + ")";
        // An empty name means that no scene was chosen and is not a problem.
        if (f->sceneRef == FieldInfo::SceneRef::Name && !v.asString().empty() && !indexOf(v.asString()))
          problem = "there is no scene named \"" + v.asString() + "\" in the build list";
        if (!problem.empty())
          problems.push_back(file + ": " + pathOf(*obj) + ": " + type->name + "." + f->name + ": " + problem);
      }
    }
  }
}

std::vector<std::string> ContentLibrary::check() {
  std::vector<std::string> problems;
  for (int i = 0; i < sceneCount(); ++i) {
    std::string error;
    auto built = buildScene(i, error);
    // The builder throws at its first error, so a broken scene adds one problem here however many
    // it has; the loop then goes on to the next.
    if (!built) {
      problems.push_back("scene " + std::to_string(i) + " (" + nameOf(i) + "): " + error);
      continue;
    }
    checkSceneReferences(*built, (dir_ / scenes_[static_cast<size_t>(i)].file).string(), problems);
  }
  for (const auto& name : templateNames()) {
    std::string error;
    auto asset = loadTemplate(name, error);
    if (!asset) {
      problems.push_back("template " + name + ": " + error);
      continue;
    }
    auto built = buildTemplate(*asset, error);
    if (!built) {
      problems.push_back("template " + name + ": " + error);
      continue;
    }
    checkSceneReferences(*built, asset->file.string(), problems);
  }
  return problems;
}

fs::path ContentLibrary::locate(const fs::path& executable) {
  std::error_code ec;
  fs::path exeDir = fs::weakly_canonical(executable, ec).parent_path();
  // Beside the binary first (a build links its content there), then the
  // share folder of the prefix the binary is installed in; the source tree
  // last, for test binaries deep inside a build.
  for (const fs::path& candidate :
       {exeDir / "content", exeDir / AT_INSTALLED_CONTENT_DIR, fs::path(AT_SOURCE_CONTENT_DIR)}) {
    if (fs::exists(candidate / "buildlist.json", ec)) return fs::weakly_canonical(candidate, ec);
  }
  // No candidate holds a build list. The installed location is returned anyway, so a library
  // opened there fails with an error that names this path.
  return exeDir / AT_INSTALLED_CONTENT_DIR;
}

}  // namespace at
