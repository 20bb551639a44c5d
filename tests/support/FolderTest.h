#pragma once
// A fresh folder per test, made with mkdtemp (so that tests running at once
// never share one) and removed with all it holds afterwards; the log's echo
// is off meanwhile, as the code under test reports what it refuses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "platform/log/Log.h"

namespace testsupport {

class FolderTest : public ::testing::Test {
 protected:
  // `prefix` names the folder after the tests that made it (e.g. "store-test-").
  explicit FolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    at::log::setEcho(false);
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + "XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    at::log::setEcho(true);
  }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

}  // namespace testsupport
