#pragma once
// The store tests' fresh folder (FolderTest) with the database file's place
// in it, and a private file system to fill up or make read-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/store/SettingsStore.h"
#include "support/FolderTest.h"

namespace at::test {

class StoreFolder : public testsupport::FolderTest {
 protected:
  StoreFolder() : FolderTest("store-test-") {}

  std::filesystem::path dbFile() const { return dir_ / "settings.db"; }

  static std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
};

// Runs `body` in a child process that has a private file system of `size`
// (tmpfs options, e.g. "size=256k") mounted on `dir`, so that a test can fill
// the disk or make the folder read-only without touching the machine. The
// child's failures are reported through its exit status; the test is skipped
// where no private mount can be made.
template <typename Body>
void onPrivateFileSystem(const std::filesystem::path& dir, const char* options, Body body) {
  constexpr int kSkip = 77;
  pid_t pid = fork();
  if (pid == 0) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
      // Without the right to mount: a user namespace grants it for our own mounts.
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(kSkip);
      auto put = [](const char* file, const std::string& text) {
        int fd = open(file, O_WRONLY);
        bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) close(fd);
        return ok;
      };
      if (!put("/proc/self/setgroups", "deny") ||
          !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        _exit(kSkip);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kSkip);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options) != 0) _exit(kSkip);
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "no private mount can be made here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed (status " << status << ")";
}

// Makes a mount made by onPrivateFileSystem read-only (inside its child).
inline bool remountReadOnly(const std::filesystem::path& dir) {
  return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace at::test
