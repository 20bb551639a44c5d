// Linked into every test binary with the type registry: each component type
// that the modules linked into the binary register is present. A module
// linked without --whole-archive would drop the registrations that nothing
// else refers to, and scenes naming those types would fail to load with
// nothing said at build time. The modules' sources are listed in
// <binary>_module_sources.txt beside the binary (see at_test); the test is
// named after the binary, so that each binary's shows apart in the results.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/TypeInfo.h"

namespace {

namespace fs = std::filesystem;

// The names registered by the lines AT_REGISTER(Class) and
// AT_REGISTER_NAMED(Class, "name").
std::vector<std::string> registeredIn(const std::string& source) {
  constexpr std::string_view kNamed = "AT_REGISTER_NAMED(", kPlain = "AT_REGISTER(";
  std::vector<std::string> names;
  std::istringstream lines(source);
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view text(line);
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t")));
    if (text.starts_with(kNamed)) {
      const std::size_t open = text.find('"');
      const std::size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
      if (close != std::string_view::npos) names.emplace_back(text.substr(open + 1, close - open - 1));
    } else if (text.starts_with(kPlain)) {
      const std::size_t close = text.find(')');
      if (close != std::string_view::npos)
        names.emplace_back(text.substr(kPlain.size(), close - kPlain.size()));
    }
  }
  return names;
}

class EveryTypeOfTheLinkedModulesIsRegistered : public ::testing::Test {
 public:
  explicit EveryTypeOfTheLinkedModulesIsRegistered(fs::path list) : list_(std::move(list)) {}

  void TestBody() override {
    std::ifstream list(list_);
    ASSERT_TRUE(list) << "cannot read " << list_;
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

 private:
  fs::path list_;
};

const bool kRegistered = [] {
  std::error_code ec;
  const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return false;
  const std::string name = binary.filename().string();
  const fs::path list = binary.parent_path() / (name + "_module_sources.txt");
  ::testing::RegisterTest(
      ("Registration_" + name).c_str(), "EveryTypeOfTheLinkedModulesIsRegistered", nullptr, nullptr, __FILE__,
      __LINE__, [list]() -> ::testing::Test* { return new EveryTypeOfTheLinkedModulesIsRegistered(list); });
  return true;
}();

}  // namespace
