// Compiled into every test binary: each component type that the modules
// linked into the binary register is present. A module linked without
// --whole-archive would drop the registrations that nothing else refers to,
// and scenes naming those types would fail to load with nothing said at build
// time. AT_MODULE_SOURCES names a file listing the modules' sources.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/reflect/TypeInfo.h"

namespace {

// The names registered by AT_REGISTER(Class) and AT_REGISTER_NAMED(Class, "name").
std::vector<std::string> registeredIn(const std::string& source) {
  static const std::regex kRegister(R"re(^\s*AT_REGISTER(_NAMED)?\(\s*(\w+)\s*(,\s*"([^"]+)"\s*)?\))re");
  std::vector<std::string> names;
  std::istringstream lines(source);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, kRegister)) names.push_back(m[4].matched ? m[4].str() : m[2].str());
  }
  return names;
}

TEST(AT_REGISTRATION_SUITE, EveryTypeOfTheLinkedModulesIsRegistered) {
  std::ifstream list(AT_MODULE_SOURCES);
  ASSERT_TRUE(list) << "cannot read " << AT_MODULE_SOURCES;
  std::string file;
  int files = 0;
  while (std::getline(list, file)) {
    if (file.empty()) continue;
    std::ifstream in(file);
    ASSERT_TRUE(in) << "cannot read " << file;
    ++files;
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& name : registeredIn(text.str()))
      EXPECT_NE(at::TypeRegistry::global().find(name), nullptr)
          << name << " of " << file << " is not registered";
  }
  EXPECT_GT(files, 0);
}

}  // namespace
