/*
 * Takes a non-blocking flock on an opened directory and keeps the descriptor in fd_, so closing
 * that descriptor is what gives the lock up.
 */
#include "platform/store/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace at {

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::Result FolderLock::acquire(const std::filesystem::path& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::Unavailable;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // errno is read before close, which may overwrite it.
    const bool inUse = errno == EWOULDBLOCK;
    close(fd);
    return inUse ? Result::InUse : Result::Unavailable;
  }
  // Replaced only once the new lock is held, so a failed call keeps the earlier one.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return Result::Held;
}

}  // namespace at
