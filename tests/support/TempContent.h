#pragma once
// A content folder (buildlist, scenes, templates) in a fresh temporary
// directory, removed with the object. Shared by the test binaries that build
// small scenes and templates on disk.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testsupport {

class TempContent {
 public:
  explicit TempContent(const std::string& prefix = "at-content-") {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()));
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void write(const std::string& relative, const std::string& text) const {
    auto path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace testsupport
