/*
 * Breaks a store's settings.db in different ways and checks what opening it does: a damaged file
 * is moved aside unchanged, a working one takes its place, and rows that can still be read are
 * carried over. The table tests damage a file in a folder of its own, note its bytes, and only
 * then open the store, because opening moves the file. Log capture starts after the damage is
 * done, so the counted lines come from the opening alone. Single bad rows and a folder that cannot
 * be used are handled without moving anything.
 */
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <functional>
#include <vector>

#include "support/StoreFolder.h"

namespace at::test {
namespace {

namespace fs = std::filesystem;

class DamagedFile : public StoreFolder {
 public:
  // Each case of a table gets its own folder.
  void SetUp() override {
    StoreFolder::SetUp();
    // Tests that do not call useFolder work in dir_ itself.
    folder_ = dir_;
  }
  void useFolder(const std::string& name) {
    folder_ = dir_ / name;
    fs::create_directory(folder_);
  }
  fs::path dbFile() const { return folder_ / "settings.db"; }

  // A real store file of a few pages, so that cuts can land inside the data.
  void writeGoodFile() {
    // The store closes when this function returns, so callers can then edit the file's bytes
    // directly. The values alone take 200 * 100 = 20,000 bytes.
    auto store = openFileStore(folder_);
    for (int i = 0; i < 200; ++i) store->setString("key" + std::to_string(i), std::string(100, 'x'));
  }

  void runSql(const char* sql) {
    // sqlite3_open creates a missing file, which is how the table cases make a database the store
    // did not write.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  std::vector<fs::path> asides() const {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(folder_)) {
      std::string name = e.path().filename().string();
      // A journal moved along with its database is not counted, so one damaged file gives one
      // entry. Directory order is unspecified, so callers must not rely on the order of the
      // result.
      if (name.starts_with("settings.db.damaged-") && !name.ends_with("-wal")) found.push_back(e.path());
    }
    return found;
  }

  fs::path folder_;
};

struct Damage {
  const char* name;
  const char* reason;  // what the log line must say was wrong
  std::function<void(DamagedFile&)> apply;
};

// Keeps `keep(size)` bytes of a good file.
std::function<void(DamagedFile&)> truncated(uintmax_t (*keep)(uintmax_t)) {
  // Holds the function pointer by value, so the result can outlive this call. The good file is
  // written when the damage is applied, in whichever folder is current then.
  return [keep](DamagedFile& t) {
    t.writeGoodFile();
    fs::resize_file(t.dbFile(), keep(fs::file_size(t.dbFile())));
  };
}

TEST_F(DamagedFile, IsMovedAsideAndTheStoreStartsEmpty) {
  // Nothing can be saved from these, so the store must start empty. The cut at 60 bytes falls
  // inside SQLite's 100-byte file header.
  const Damage damages[] = {
      {"garbage", "not a database",
       [](DamagedFile& t) { writeFile(t.dbFile(), "this is not what the game wrote\n"); }},
      {"cut inside the header", "malformed", truncated([](uintmax_t) -> uintmax_t { return 60; })},
      {"someone else's database", "no settings table",
       [](DamagedFile& t) { t.runSql("CREATE TABLE scores(name TEXT, points INT)"); }},
      {"settings table of another shape", "settings table has columns (name*,value)",
       [](DamagedFile& t) { t.runSql("CREATE TABLE settings(name TEXT PRIMARY KEY, value)"); }},
      {"a folder in its place", "not a regular file",
       [](DamagedFile& t) { fs::create_directory(t.dbFile()); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    useFolder(d.name);
    d.apply(*this);
    // A folder has no bytes to compare, so for that case only the move itself is checked.
    bool isDir = fs::is_directory(dbFile());
    std::string original = isDir ? "" : readFile(dbFile());

    LogCapture log;
    auto store = openFileStore(folder_);
    EXPECT_FALSE(store->hasKey("key0"));
    EXPECT_FALSE(store->hasKey("coins"));

    auto moved = asides();
    ASSERT_EQ(moved.size(), 1u);
    if (!isDir) {
      EXPECT_EQ(readFile(moved[0]), original) << "the damaged file must be kept as it was";
    }
    // One damaged file gives one log line, which has to name the file, where it went and what was
    // wrong.
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0].text;
    EXPECT_TRUE(log.containsError(dbFile().string())) << line;
    EXPECT_TRUE(log.containsError(moved[0].string())) << line;
    EXPECT_TRUE(log.containsError(d.reason)) << line;
    EXPECT_THAT(store->notice(), ::testing::HasSubstr("damaged and could not be read"));

    // The replacement is a working store file.
    store->setInt("coins", 1000);
    // Closes the store first, so the value below is read back from the file and not from this
    // object.
    store.reset();
    EXPECT_EQ(openFileStore(folder_)->getInt("coins"), 1000);
    EXPECT_EQ(asides().size(), 1u);
  }
}

TEST_F(DamagedFile, EveryRowThatStillReadsIsKept) {
  const struct {
    Damage damage;
    // A lower bound, since the rows lost depend on which pages SQLite put them in.
    int atLeast;  // of the 200 rows
  } cases[] = {
      {{"cut in half", "malformed", truncated([](uintmax_t n) { return n / 2; })}, 40},
      {{"last page cut short", "integrity check failed", truncated([](uintmax_t n) { return n - 2048; })},
       150},
      {{"corrupted header", "not a database",
        [](DamagedFile& t) {
          t.writeGoodFile();
          std::string bytes = readFile(t.dbFile());
          // Changes the 16-byte signature at the start of the file, its closing zero included; the
          // explicit length keeps that zero. The pages with the rows are untouched, hence all 200
          // are expected back.
          bytes.replace(0, 16, "SQLite format 9\0", 16);
          writeFile(t.dbFile(), bytes);
        }},
       200},
      {{"a page in the middle overwritten", "integrity check failed",
        [](DamagedFile& t) {
          t.writeGoodFile();
          std::string bytes = readFile(t.dbFile());
          // Overwrites bytes 16384 to 20479 and leaves the file size as it was, so the damage
          // shows only in the content.
          bytes.replace(std::size_t{4} * 4096, 4096, std::string(4096, '\x5a'));
          writeFile(t.dbFile(), bytes);
        }},
       120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage.name);
    useFolder(c.damage.name);
    c.damage.apply(*this);
    std::string original = readFile(dbFile());

    LogCapture log;
    // Declared outside the block because it is compared again after the store has closed.
    int kept = 0;
    {
      auto store = openFileStore(folder_);
      for (int i = 0; i < 200; ++i) {
        std::string key = "key" + std::to_string(i);
        // A lost row is allowed, but one that is present must have its whole value.
        if (!store->hasKey(key)) continue;
        ++kept;
        EXPECT_EQ(store->getString(key), std::string(100, 'x')) << key;
      }
      EXPECT_GE(kept, c.atLeast);
      EXPECT_LE(kept, 200);
      EXPECT_THAT(store->notice(), ::testing::HasSubstr("everything that could still be read was kept"));
      ASSERT_EQ(asides().size(), 1u);
      EXPECT_EQ(readFile(asides()[0]), original) << "the damaged file must be kept as it was";
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_TRUE(log.containsError(c.damage.reason)) << log.lines()[0].text;
      // The number reported must match the rows actually found, not merely reach the lower bound.
      EXPECT_TRUE(log.containsError("kept the " + std::to_string(kept) + " settings")) << log.lines()[0].text;
    }
    // The kept rows are in the new file; it opens cleanly, with nothing to tell.
    auto reopened = openFileStore(folder_);
    int again = 0;
    for (int i = 0; i < 200; ++i) again += reopened->hasKey("key" + std::to_string(i));
    EXPECT_EQ(again, kept);
    EXPECT_EQ(reopened->notice(), "");
    EXPECT_EQ(asides().size(), 1u);
  }
}

TEST_F(DamagedFile, UnreadableRowsCostOnlyTheirOwnKey) {
  writeGoodFile();
  // Each row breaks one rule: text where an int belongs, 2^32 which is too big for 32 bits, 1e300
  // which is beyond a float, an unaccepted type name, a float stored as text, and a key stored as
  // a blob.
  runSql(
      "INSERT INTO settings VALUES ('coins', 'int', 'lots'), ('big', 'int', 4294967296),"
      " ('huge', 'float', 1e300), ('flag', 'bool', 1), ('music', 'float', '1.0'),"
      " (x'6b6579', 'int', 1)");
  const char* bad[] = {"coins", "big", "huge", "flag", "music"};

  LogCapture log;
  auto store = openFileStore(folder_);
  EXPECT_EQ(store->getString("key0"), std::string(100, 'x'));
  // Bad rows in a sound file are no reason to move it aside.
  EXPECT_TRUE(asides().empty());
  for (const char* key : bad) {
    EXPECT_FALSE(store->hasKey(key)) << key;
    EXPECT_TRUE(log.containsError("key \"" + std::string(key) + "\"")) << key;
  }
  EXPECT_TRUE(log.containsError("key is not text"));
  EXPECT_TRUE(log.containsError(dbFile().string()));
  // Five rows reported by key and one whose key is not text make six lines, so the 200 good rows
  // add none.
  EXPECT_EQ(log.lines().size(), std::size(bad) + 1);

  // Writing the key again replaces the bad row.
  store->setInt("coins", 1000);
  store.reset();
  // Drops the earlier complaints, so the last check sees only what reopening logs. It looks for
  // this key alone because the other bad rows are still in the file.
  log.clear();
  EXPECT_EQ(openFileStore(folder_)->getInt("coins"), 1000);
  EXPECT_FALSE(log.contains("coins"));
}

TEST_F(DamagedFile, EarlierDamagedCopiesAreNeverOverwritten) {
  // Two damaged files within the same second must both be kept.
  for (const char* junk : {"first junk", "second junk"}) {
    writeFile(dbFile(), junk);
    // The returned store is dropped at once, so the file is closed before the next pass writes
    // junk over it.
    openFileStore(dir_);
  }
  std::vector<std::string> kept;
  for (auto& p : asides()) kept.push_back(readFile(p));
  EXPECT_THAT(kept, ::testing::UnorderedElementsAre("first junk", "second junk"));
}

TEST_F(DamagedFile, StaleJournalFilesMoveWithTheFile) {
  writeFile(dbFile(), "junk");
  // SQLite finds a journal by its name, so one left behind would sit beside the new database as if
  // it belonged to it.
  writeFile(dir_ / "settings.db-wal", "old log");
  openFileStore(dir_)->setInt("a", 1);
  auto moved = asides();
  ASSERT_EQ(moved.size(), 1u);
  // The journal takes the moved file's full name plus the suffix, so the two still pair up.
  EXPECT_EQ(readFile(moved[0].string() + "-wal"), "old log");
  EXPECT_EQ(openFileStore(dir_)->getInt("a"), 1);
}

TEST_F(DamagedFile, UnusableFolderFallsBackToMemory) {
  // A folder that cannot be created: its parent is a file.
  writeFile(dir_ / "plain-file", "x");
  // A path below a regular file cannot be created whatever the user's rights, so the test does not
  // depend on permissions.
  fs::path impossible = dir_ / "plain-file" / "armytransport";

  LogCapture log;
  auto store = openFileStore(impossible);
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(log.containsError((impossible / "settings.db").string())) << log.lines().at(0).text;
  EXPECT_TRUE(log.containsError("in memory"));
  // The store must still work for as long as it is open, even with no file behind it.
  store->setInt("coins", 1500);
  EXPECT_EQ(store->getInt("coins"), 1500);
}

}  // namespace
}  // namespace at::test
