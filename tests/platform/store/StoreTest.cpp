/*
 * Checks the settings store twice over. EveryStore runs the same typed read, write, presence and
 * clear checks against the memory store and the file store, while the FileStore tests cover
 * reopening, staged writes, exclusive use of a folder and a killed process. writeSamples and
 * expectSamples work as a pair over shared sample lists, so a value added to a list is both
 * written and checked. The file tests rest on one rule: writes are staged, and reach the disk at
 * commit() or when the store closes. DataDir checks how the default folder follows from the
 * environment.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <optional>

#include "support/StoreFolder.h"

namespace at::test {
namespace {

namespace fs = std::filesystem;

// Both stores must behave the same; the file store is checked through a fresh
// file each time.
class EveryStore : public StoreFolder, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    StoreFolder::SetUp();
    store_ = GetParam() ? openFileStore(dir_) : makeMemoryStore();
  }
  void TearDown() override {
    // Close the store before the base class tears down, so that a file store's closing commit has
    // finished by then.
    store_.reset();
    StoreFolder::TearDown();
  }
  std::unique_ptr<SettingsStore> store_;
};

// No conversion takes place between types: the string "12" does not read as the int 12, nor the
// int 7 as 7.0f. A read of the wrong type gives the caller's default and leaves the stored value
// alone.
TEST_P(EveryStore, ReadsAsAnotherTypeGiveTheDefault) {
  SettingsStore& s = *store_;
  LogCapture log;
  s.setInt("i", 7);
  s.setFloat("f", 2.5f);
  s.setString("s", "12");

  EXPECT_EQ(s.getInt("i", -1), 7);
  EXPECT_EQ(s.getFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(s.getString("i", "none"), "none");

  EXPECT_EQ(s.getFloat("f", -1.0f), 2.5f);
  EXPECT_EQ(s.getInt("f", -1), -1);
  EXPECT_EQ(s.getString("f", "none"), "none");

  EXPECT_EQ(s.getString("s", "none"), "12");
  EXPECT_EQ(s.getInt("s", -1), -1);
  EXPECT_EQ(s.getFloat("s", -1.0f), -1.0f);

  // Each wrongly typed key is told once, by name.
  ASSERT_EQ(log.lines().size(), 3u);
  // Six reads above have the wrong type, yet three lines are logged. Each message names the type
  // of the first wrong read of its key, so the order of the reads above decides these texts.
  EXPECT_TRUE(log.containsError("\"i\" holds an int where a float is read"));
  EXPECT_TRUE(log.containsError("\"f\" holds a float where an int is read"));
  EXPECT_TRUE(log.containsError("\"s\" holds a string where an int is read"));

  // Absent keys: the caller's default, or the interface's own.
  EXPECT_EQ(s.getInt("absent", 3), 3);
  EXPECT_EQ(s.getInt("absent"), 0);
  EXPECT_EQ(s.getFloat("absent"), 0.0f);
  EXPECT_EQ(s.getString("absent"), "");
}

// A key holds one value of one type. After the string is written the old int is gone, so reading
// an int gives the default -1 and not 5.
TEST_P(EveryStore, WritingAnotherTypeReplacesTheType) {
  SettingsStore& s = *store_;
  s.setInt("k", 5);
  s.setString("k", "five");
  EXPECT_EQ(s.getString("k"), "five");
  EXPECT_EQ(s.getInt("k", -1), -1);
  s.setFloat("k", 5.5f);
  EXPECT_EQ(s.getFloat("k"), 5.5f);
  EXPECT_EQ(s.getString("k", "gone"), "gone");
  s.setFloat("k", 6.0f);
  EXPECT_EQ(s.getFloat("k"), 6.0f);
}

TEST_P(EveryStore, KeysAreCaseSensitiveAndPresenceIsPerKey) {
  SettingsStore& s = *store_;
  EXPECT_FALSE(s.hasKey("secondTime"));
  s.setInt("secondtime", 1);
  EXPECT_FALSE(s.hasKey("secondTime"));
  EXPECT_TRUE(s.hasKey("secondtime"));
  EXPECT_EQ(s.getInt("secondTime", 9), 9);

  // A key is present once written, whatever the value.
  s.setInt("zero", 0);
  s.setString("empty", "");
  s.setString("", "empty key");
  EXPECT_TRUE(s.hasKey("zero"));
  EXPECT_TRUE(s.hasKey("empty"));
  EXPECT_EQ(s.getString(""), "empty key");

  // Clearing removes the keys themselves, including the empty one, and leaves the store ready for
  // new writes.
  s.clear();
  for (const char* key : {"secondtime", "zero", "empty", ""}) EXPECT_FALSE(s.hasKey(key)) << key;
  s.setInt("after", 1);
  EXPECT_EQ(s.getInt("after"), 1);
}

// Bool() runs each test with false and then true, which SetUp turns into the memory store and the
// file store; the lambda puts that choice into the test's name.
INSTANTIATE_TEST_SUITE_P(Store, EveryStore, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "File" : "Memory"; });

// Values that must come back bit for bit from the file.
const std::vector<float>& sampleFloats() {
  // The position in the list becomes the key, "f0" to "f7". The last literal is 2^24 + 1, which a
  // float cannot hold, so it is already rounded to 16777216 before it is written.
  static const std::vector<float> v{0.1f,
                                    1.0f / 3.0f,
                                    -0.0f,
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::lowest(),
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::infinity(),
                                    16777217.0f};
  return v;
}

const std::vector<std::string>& sampleStrings() {
  // The explicit length 10 counts "nul", the zero byte and "inside" (3 + 1 + 6); without it the
  // string would end after "nul". The quoted sample would upset an SQL statement that had values
  // pasted into its text.
  static const std::vector<std::string> v{"", "Steering", "it's \"quoted\"; DROP TABLE settings;--",
                                          "Straße – 車", std::string("nul\0inside", 10)};
  return v;
}

// Leaves the values staged; the caller commits them, here by letting the store close. NaN stays
// out of sampleFloats because it is checked by kind and not by its bits.
void writeSamples(SettingsStore& s) {
  s.setInt("coins", 1000);
  s.setInt("min", std::numeric_limits<int>::min());
  s.setInt("max", std::numeric_limits<int>::max());
  s.setInt("Control", 1);  // replaced by a string below: the type must persist too
  s.setString("Control", "Steering");
  for (size_t i = 0; i < sampleFloats().size(); ++i) s.setFloat("f" + std::to_string(i), sampleFloats()[i]);
  s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
  for (size_t i = 0; i < sampleStrings().size(); ++i)
    s.setString("s" + std::to_string(i), sampleStrings()[i]);
}

// Works on any store filled by writeSamples. Reading "Control" as an int logs one error per store,
// which a test that counts log lines must allow for.
void expectSamples(const SettingsStore& s) {
  EXPECT_EQ(s.getInt("coins"), 1000);
  EXPECT_EQ(s.getInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(s.getInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(s.getString("Control"), "Steering");
  EXPECT_EQ(s.getInt("Control", -1), -1);
  for (size_t i = 0; i < sampleFloats().size(); ++i) {
    // The default 12345 is not among the samples, so a missing key fails the comparison instead of
    // passing by chance.
    float got = s.getFloat("f" + std::to_string(i), 12345.0f);
    // Bits are compared because == would accept 0.0f for -0.0f.
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(sampleFloats()[i]))
        << "wrote " << sampleFloats()[i] << ", read " << got;
  }
  EXPECT_TRUE(std::isnan(s.getFloat("nan")));
  for (size_t i = 0; i < sampleStrings().size(); ++i)
    EXPECT_EQ(s.getString("s" + std::to_string(i)), sampleStrings()[i]);
}

using FileStore = StoreFolder;

TEST_F(FileStore, KeepsEveryValueAcrossReopening) {
  LogCapture log;
  // The temporary store closes at the end of this statement. That commits the samples and frees
  // the folder, without which the next open would throw DataFolderInUse.
  writeSamples(*openFileStore(dir_));
  auto store = openFileStore(dir_);
  expectSamples(*store);

  // The clear is staged too, and closing the store is what writes it.
  store->clear();
  store.reset();
  EXPECT_FALSE(openFileStore(dir_)->hasKey("coins"));
  // The one line: expectSamples reads the string "Control" as an int.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.containsError("\"Control\" holds a string where an int is read"));
}

// What another process would find in the file now.
std::optional<int> intOnDisk(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<int> found;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &st, nullptr);
    // SQLite counts bound parameters from 1 but result columns from 0. SQLITE_TRANSIENT makes it
    // take its own copy of the key.
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) found = sqlite3_column_int(st, 0);
    // The statement must go first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(st);
  }
  // Also needed after a failed open, since SQLite can hand back a handle even then.
  sqlite3_close(db);
  return found;
}

TEST_F(FileStore, WritesReachTheFileTogetherAtCommit) {
  auto store = openFileStore(dir_);
  store->setInt("coins", 1500);
  store->setInt("levelsCleared", 2);
  EXPECT_EQ(store->getInt("coins"), 1500) << "a write is read back at once";
  EXPECT_EQ(intOnDisk(dbFile(), "coins"), std::nullopt);
  store->commit();
  EXPECT_EQ(intOnDisk(dbFile(), "coins"), 1500);
  EXPECT_EQ(intOnDisk(dbFile(), "levelsCleared"), 2);

  // A clear is staged like a write, and so is what follows it.
  store->clear();
  store->setInt("coins", 7);
  // The clear is not on disk yet, so the old row still stands. The commit below removes it and
  // writes the new "coins" in one go.
  EXPECT_EQ(intOnDisk(dbFile(), "levelsCleared"), 2);
  store->commit();
  EXPECT_EQ(intOnDisk(dbFile(), "levelsCleared"), std::nullopt);
  EXPECT_EQ(intOnDisk(dbFile(), "coins"), 7);

  // Closing commits what is left.
  store->setInt("coins", 8);
  store.reset();
  EXPECT_EQ(intOnDisk(dbFile(), "coins"), 8);
}

// The folder belongs to the first store until it closes. A second open throws, in this process or
// another, unless the caller asks for ReadOnly.
TEST_F(FileStore, OneGamePerDataFolder) {
  auto first = openFileStore(dir_);
  first->setInt("coins", 600);
  first->commit();
  first->setInt("coins", 700);  // not committed yet: the second copy cannot see it

  EXPECT_THROW(openFileStore(dir_), DataFolderInUse);
  // Another process is refused the same way.
  pid_t pid = fork();
  // The child must leave through _exit. Falling through would run the rest of the test a second
  // time and close the inherited `first` from the wrong process. Code 3 means refused, 0 means the
  // open succeeded.
  if (pid == 0) {
    try {
      openFileStore(dir_);
    } catch (const DataFolderInUse&) {
      _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;

  // A window may look: it reads what was saved, saves nothing, and says so.
  {
    auto viewer = openFileStore(dir_, WhenInUse::ReadOnly);
    // 600 is the committed value; the 700 staged in `first` is invisible here.
    EXPECT_EQ(viewer->getInt("coins"), 600);
    EXPECT_THAT(viewer->notice(), ::testing::HasSubstr("Another copy of the game"));
    viewer->setInt("coins", 99999);
    viewer->commit();
  }
  // Closing commits the staged 700 and frees the folder for the ordinary open that follows.
  // Reading 700 also proves that the viewer's 99999 went nowhere.
  first.reset();
  auto after = openFileStore(dir_);
  EXPECT_EQ(after->getInt("coins"), 700);
  EXPECT_EQ(after->notice(), "");
}

// The sum is held to the range of int instead of wrapping: kMax - 100 + 500 would pass the end by
// 400 and gives kMax. The delta is a long long, so it may itself lie outside int, as 2^40 does.
TEST(SaturatingAdd, HoldsAtTheEndsOfInt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const struct {
    int value;
    long long delta;
    int expected;
  } cases[] = {
      {1000, 500, 1500},      {kMax - 100, 500, kMax}, {kMax, 1, kMax},      {kMax, -1, kMax - 1},
      {kMin + 5, -500, kMin}, {0, -4000, -4000},       {0, 1LL << 40, kMax},
  };
  for (const auto& c : cases)
    EXPECT_EQ(saturatingAdd(c.value, c.delta), c.expected) << c.value << " + " << c.delta;
  auto store = makeMemoryStore();
  store->setInt("coins", kMax - 200);
  addToInt(*store, "coins", 500);
  EXPECT_EQ(store->getInt("coins"), kMax);
  // An absent key counts as 0, so adding 500 creates it with 500.
  addToInt(*store, "absent", 500);
  EXPECT_EQ(store->getInt("absent"), 500);
}

TEST_F(FileStore, CreatesMissingFolders) {
  fs::path nested = dir_ / "a" / "b";
  // Both "a" and "b" are missing at this point. The temporary store commits as it closes, so the
  // next open finds the value.
  openFileStore(nested)->setInt("x", 4);
  EXPECT_TRUE(fs::is_regular_file(nested / "settings.db"));
  EXPECT_EQ(openFileStore(nested)->getInt("x"), 4);
}

// Runs `body` in a child process and returns its wait status.
template <typename Body>
int inChild(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    // The body must close its stores before it returns, because _exit runs no further cleanup. The
    // parent learns just the exit status: 0 if the body returned, something else if it crashed or
    // left by itself.
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST_F(FileStore, KeepsValuesWrittenByAnEarlierProcess) {
  int status = inChild([&] { writeSamples(*openFileStore(dir_)); });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  expectSamples(*openFileStore(dir_));
}

// Collects one whole int, since read may deliver fewer bytes than asked for. It returns false at
// the end of the pipe, which comes once no process holds the write end open, and also on an error.
bool readInt(int fd, int* out) {
  auto* p = reinterpret_cast<char*>(out);
  size_t got = 0;
  while (got < sizeof *out) {
    ssize_t n = read(fd, p + got, sizeof *out - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

TEST_F(FileStore, EveryCommitSurvivesSigkill) {
  // Far more commits than the child can finish before the kill, so that the kill lands in the
  // middle of the run.
  constexpr int kWrites = 1'000'000;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto store = openFileStore(dir_);
    for (int i = 0; i < kWrites; ++i) {
      // One frame's writes: they land together or not at all.
      store->setInt("k" + std::to_string(i), i);
      store->setString("last", std::to_string(i));
      store->commit();
      // Reported after commit() has returned, so a number in the pipe stands for a finished
      // commit.
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
    _exit(0);
  }
  // The parent has to drop its own write end, or the draining loop below would wait forever
  // instead of seeing the end of the pipe.
  close(fds[1]);
  int last = -1;
  // Lets at least 301 commits, 0 to 300, go through before the kill.
  while (last < 300 && readInt(fds[0], &last)) {
  }
  kill(pid, SIGKILL);
  // Reports already in the pipe were written before the kill.
  for (int i; readInt(fds[0], &i);) last = i;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_LT(last, kWrites - 1) << "the child finished before it was killed";

  LogCapture log;
  auto store = openFileStore(dir_);
  for (int i = 0; i <= last; ++i) ASSERT_EQ(store->getInt("k" + std::to_string(i), -1), i) << "write " << i;
  // The commit in flight at the kill may or may not have landed, but whole;
  // nothing later.
  EXPECT_FALSE(store->hasKey("k" + std::to_string(last + 2)));
  int lastSeen = std::stoi(store->getString("last"));
  EXPECT_TRUE(lastSeen == last || lastSeen == last + 1) << lastSeen << " vs " << last;
  // Both writes of a commit must agree: "k301" exists exactly when "last" says 301.
  EXPECT_EQ(store->hasKey("k" + std::to_string(last + 1)), lastSeen == last + 1);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  for (auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

// Folder resolution from the environment.
class DataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // This order fixes the places in saved_ that TearDown reads: XDG_DATA_HOME first, then HOME.
    // The text is copied because later setenv calls may invalidate getenv's pointer.
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = getenv(name);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    set("XDG_DATA_HOME", saved_[0]);
    set("HOME", saved_[1]);
  }
  static void set(const char* name, const std::optional<std::string>& v) {
    // Unset and empty are different states here: nullopt removes the variable, while "" leaves it
    // set to an empty value.
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  }
  std::vector<std::optional<std::string>> saved_;
};

// An XDG_DATA_HOME that is unset, empty or relative is passed over in favour of HOME. With neither
// variable set, the folder lies under the system's temporary directory.
TEST_F(DataDir, FollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/armytransport"},
      {std::nullopt, "/home/p", "/home/p/.local/share/armytransport"},
      {"", "/home/p", "/home/p/.local/share/armytransport"},
      {"relative/dir", "/home/p", "/home/p/.local/share/armytransport"},
      {std::nullopt, std::nullopt, fs::temp_directory_path() / "armytransport"},
  };
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(defaultDataDir(), c.expected)
        << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace at::test
