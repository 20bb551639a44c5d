#pragma once
// One game per data folder: an exclusive advisory lock on the folder itself,
// held while the store lives. Locking the folder (not a file in it) needs no
// write access, so a read-only folder is still guarded, and the kernel drops
// the lock when the process dies, however it dies.
#include <filesystem>

namespace at {

class FolderLock {
 public:
  enum class Result { Held, InUse, Unavailable };

  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Unavailable: the folder cannot be opened or does not support locks; the
  // store then goes on unguarded rather than refuse to run.
  Result acquire(const std::filesystem::path& dir);

 private:
  int fd_ = -1;
};

}  // namespace at
