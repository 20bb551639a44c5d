#include "platform/render/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace at::gfx {

std::unique_ptr<VirtualDisplay> VirtualDisplay::ensure(std::string* why) {
  std::unique_ptr<VirtualDisplay> d(new VirtualDisplay);
  const char* existing = std::getenv("DISPLAY");
  if ((existing && *existing) || std::getenv("WAYLAND_DISPLAY")) {
    d->name_ = existing ? existing : "";
    return d;
  }
  // Xvfb picks a free display itself and writes its number to the pipe, which
  // avoids races between test processes started side by side.
  int fds[2];
  if (pipe(fds) != 0) {
    if (why) *why = std::string("cannot create a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string fdArg = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb",         "-displayfd", fdArg.c_str(), "-screen",  "0",
                        "1920x1080x24", "-nolisten",  "tcp",         "-noreset", nullptr};
  // fork rather than posix_spawn: the child asks to be stopped when its
  // parent dies, so a test killed by a timeout leaves no server behind. Only
  // async-signal-safe calls run between fork and exec.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the parent is already gone
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    execvp("Xvfb", const_cast<char* const*>(argv));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    if (why) *why = std::string("no DISPLAY and Xvfb cannot be started: ") + std::strerror(errno);
    return nullptr;
  }
  d->pid_ = pid;

  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        d->pid_ = -1;
        break;
      }
      continue;
    }
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    if (why) *why = "no DISPLAY, and Xvfb is not installed or did not start";
    return nullptr;  // the destructor stops the server if it still runs
  }
  d->name_ = ":" + number;
  setenv("DISPLAY", d->name_.c_str(), 1);
  return d;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  if (!name_.empty()) unsetenv("DISPLAY");
  kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    usleep(20000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
}

}  // namespace at::gfx
