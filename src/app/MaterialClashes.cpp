/*
 * Finds material names that content files define with differing values. Each JSON file is read and
 * searched to its full depth for material sets, and each named material is reduced to one normal
 * form with its defaults filled in. The first form seen of a name is remembered, and later ones
 * are compared with it within a small tolerance. The order in which findMaterialClashes feeds the
 * files therefore decides which definition is the reference and which is reported.
 */
#include "app/MaterialClashes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/content/ContentLibrary.h"

namespace at {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Forces a value into exactly `count` floats: missing or non-numeric entries take `fill` and
// surplus ones are dropped. With count 2 and fill 1, [0.5] becomes [0.5, 1].
json floats(const json& j, size_t count, float fill) {
  json out = json::array();
  for (size_t i = 0; i < count; ++i) {
    float v = fill;
    if (j.is_array() && i < j.size() && j[i].is_number()) v = j[i].get<float>();
    out.push_back(v);
  }
  return out;
}

// Brings both notations of a colour to four floats: "#FF8000" becomes 1, 0.502, 0 and 1, the
// absent alpha pair counting as opaque. Text that is not 6 or 8 hex digits comes back unchanged,
// so two such strings compare equal only if they are identical.
json color(const json& j) {
  if (!j.is_string()) return floats(j, 4, 1.0f);
  std::string s = j.get<std::string>();
  if (!s.empty() && s[0] == '#') s.erase(0, 1);
  if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return j;  // the scene build reports it
  json out = json::array();
  for (size_t i = 0; i < 8; i += 2)
    out.push_back(i < s.size() ? static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f : 1.0f);
  return out;
}

// name -> value pairs sorted by name; a later pair of the same name wins, as
// it does when the material is made.
json namedValues(const json& list, bool isColor) {
  std::map<std::string, json> byName;
  if (list.is_array())
    for (const auto& e : list) {
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
      const json value = e.value("value", json());
      // A plain number is wrapped in an array so that floats can handle it; a value that is not a
      // number becomes [0].
      byName[e["name"].get<std::string>()] = isColor ? color(value) : floats(json::array({value}), 1, 0.0f);
    }
  json out = json::object();
  for (auto& [name, value] : byName) out[name] = value;
  return out;
}

// Every property the material gets, defaults filled in, so that leaving a
// field out and writing its default compare equal.
json normalised(const json& m) {
  auto text = [&](const char* key, const char* fallback) {
    return m.contains(key) && m[key].is_string() ? m[key].get<std::string>() : std::string(fallback);
  };
  return {{"shader", text("shader", "Standard")},
          {"color", color(m.value("color", json::array({1, 1, 1, 1})))},
          {"texture", text("texture", "")},
          {"textureOffset", floats(m.value("textureOffset", json::array({0, 0})), 2, 0.0f)},
          {"textureScale", floats(m.value("textureScale", json::array({1, 1})), 2, 1.0f)},
          {"floats", namedValues(m.value("floats", json::array()), false)},
          {"colors", namedValues(m.value("colors", json::array()), true)}};
}

// Equal up to float rounding: "#808080" and 0.50196 are the same grey.
bool same(const json& a, const json& b) {
  // Numbers are compared before the type test, since JSON integers and floats are different types
  // even when their values agree. 128/255 is 0.5019608, about 0.0000008 away from 0.50196 and so
  // within the tolerance.
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-6;
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!same(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    // The sizes are already known to be equal, so finding each key of `a` in `b` also proves that
    // `b` has no extra key.
    for (const auto& [key, value] : a.items())
      if (!b.contains(key) || !same(value, b[key])) return false;
    return true;
  }
  return a == b;
}

// The first sighting of a material name: the file to mention in a message and the normalised value
// that later definitions are held against.
struct Definition {
  std::string file;
  json value;
};

class Finder {
 public:
  explicit Finder(std::vector<std::string>& problems) : problems_(problems) {}

  void file(const fs::path& path) {
    json root;
    try {
      root = parseJsonFile(path);
    } catch (const std::exception&) {
      return;  // the scene and template checks report a file that does not read
    }
    walk(root, path.string());
  }

 private:
  void walk(const json& j, const std::string& file) {
    if (j.is_object()) {
      if (j.value("type", json()) == "MaterialSet" && j.contains("materials") && j["materials"].is_array())
        for (const auto& m : j["materials"]) define(m, file);
      // The descent continues into each member, those of a MaterialSet included, so sets nested
      // inside other objects are found too.
      for (const auto& [key, value] : j.items()) walk(value, file);
    } else if (j.is_array()) {
      for (const auto& e : j) walk(e, file);
    }
  }

  void define(const json& m, const std::string& file) {
    if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) return;
    const std::string name = m["name"].get<std::string>();
    json value = normalised(m);
    // try_emplace leaves an existing entry alone, so a third definition is measured against the
    // first and not the second. Two definitions inside one file are compared in the same way.
    auto [it, fresh] = first_.try_emplace(name, Definition{file, value});
    if (fresh || same(it->second.value, value)) return;
    problems_.push_back(
        file + ": material \"" + name + "\" is also defined in " + it->second.file +
        " with other values (a run keeps the one loaded first): give one of them another name");
  }

  // The caller's list, not a copy: it must outlive the finder.
  std::vector<std::string>& problems_;
  std::map<std::string, Definition> first_;
};

std::vector<fs::path> jsonFilesUnder(const fs::path& root) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return out;
  for (auto& e : fs::recursive_directory_iterator(root, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  // Directory iteration has no specified order. Sorting keeps the choice of reference definition,
  // and so the messages, the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::vector<std::string> findMaterialClashes(const ContentLibrary& content) {
  std::vector<std::string> problems;
  Finder finder(problems);
  for (const auto& scene : content.scenes()) finder.file(content.dir() / scene.file);
  for (const auto& part : jsonFilesUnder(content.dir() / "parts")) finder.file(part);
  for (const auto& t : jsonFilesUnder(content.dir() / "templates")) finder.file(t);
  return problems;
}

}  // namespace at
