// A folder that cannot be written: the game reads what is there, plays on
// with its changes in memory, and says that progress is not being saved.
#include <gmock/gmock.h>

#include <fstream>

#include "support/StoreFolder.h"

namespace at::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using UnwritableFolder = StoreFolder;

// Writes `file` until the file system has no byte left.
void fillDisk(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  const std::string block(4096, 'f');
  while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
  }
}

TEST_F(UnwritableFolder, ReadOnlyIsReadAndLeftAlone) {
  onPrivateFileSystem(dir_, "size=1m", [&] {
    {
      auto store = openFileStore(dir_);
      store->setInt("coins", 2500);
      store->setInt("levelsCleared", 4);
    }
    fs::path empty = dir_ / "never-used";
    fs::create_directory(empty);
    ASSERT_TRUE(remountReadOnly(dir_)) << "remount read-only";
    const std::string before = readFile(dbFile());

    LogCapture log;
    auto store = openFileStore(dir_);
    EXPECT_EQ(store->getInt("coins"), 2500);
    EXPECT_EQ(store->getInt("levelsCleared"), 4);
    EXPECT_EQ(store->notice(), "Progress cannot be saved: the data folder is read-only.");
    EXPECT_TRUE(log.containsError(dbFile().string()));
    // The session plays on with its changes in memory.
    store->setInt("coins", 3000);
    store->commit();
    EXPECT_EQ(store->getInt("coins"), 3000);
    store.reset();
    EXPECT_EQ(readFile(dbFile()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "nothing is added to the folder";

    // A read-only folder with no file yet: defaults, and the same notice.
    auto fresh = openFileStore(empty);
    EXPECT_FALSE(fresh->hasKey("coins"));
    EXPECT_EQ(fresh->notice(), "Progress cannot be saved: the data folder is read-only.");
  });
}

TEST_F(UnwritableFolder, FullDiskKeepsChangesUntilThereIsRoom) {
  onPrivateFileSystem(dir_, "size=256k", [&] {
    fs::path folder = dir_ / "armytransport";
    auto store = openFileStore(folder);
    store->setInt("coins", 1000);
    store->commit();
    ASSERT_EQ(store->notice(), "");

    // Fill the disk to the last byte.
    fs::path filler = dir_ / "filler";
    fillDisk(filler);

    LogCapture log;
    // One action's writes, far more than the disk has room for.
    store->setInt("coins", 1500);
    for (int i = 0; i < 20; ++i) store->setString("note" + std::to_string(i), std::string(4000, 'n'));
    store->commit();
    EXPECT_EQ(store->notice(), "Progress cannot be saved: the disk is full.");
    EXPECT_TRUE(log.containsError("could not save"));
    EXPECT_EQ(store->getInt("coins"), 1500) << "the session plays on with its changes";
    // No retry until something new is written.
    log.clear();
    store->commit();
    EXPECT_TRUE(log.lines().empty());

    // Room again: the next commit saves everything held back.
    fs::remove(filler);
    store->setInt("levelsCleared", 2);
    store->commit();
    EXPECT_EQ(store->notice(), "");
    EXPECT_TRUE(log.contains("saving works again"));
    store.reset();

    auto reopened = openFileStore(folder);
    EXPECT_EQ(reopened->getInt("coins"), 1500);
    EXPECT_EQ(reopened->getInt("levelsCleared"), 2);
    EXPECT_EQ(reopened->getString("note19"), std::string(4000, 'n'));
    EXPECT_EQ(reopened->notice(), "");
  });
}

TEST_F(UnwritableFolder, FullDiskAtCloseLosesNothingAlreadySaved) {
  onPrivateFileSystem(dir_, "size=256k", [&] {
    {
      auto store = openFileStore(dir_);
      store->setInt("coins", 1000);
      store->commit();
      fillDisk(dir_ / "filler");
      for (int i = 0; i < 20; ++i) store->setString("note" + std::to_string(i), std::string(4000, 'n'));
      store->setInt("coins", 1500);
    }  // the last commit fails with the disk full
    fs::remove(dir_ / "filler");
    auto reopened = openFileStore(dir_);
    EXPECT_EQ(reopened->getInt("coins"), 1000);
    EXPECT_FALSE(reopened->hasKey("note0"));
    EXPECT_EQ(reopened->notice(), "") << "the file is intact";
  });
}

}  // namespace
}  // namespace at::test
