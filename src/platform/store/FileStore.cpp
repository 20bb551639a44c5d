// The desktop store: one SQLite file, read into memory when it opens. Writes
// go to memory at once and to the file at commit(), all of them in one
// transaction, so a kill at any moment leaves the file as it was after one
// commit or the next, never in between.
//
// Journal: WAL with synchronous=FULL. A commit then costs one append and one
// fsync of the log, where a rollback journal needs the journal written and
// synced, the database written and synced, and the journal removed. FULL
// (rather than WAL's usual NORMAL) syncs the log at every commit, so a commit
// survives a power cut as well as a killed process.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/log/Log.h"
#include "platform/store/FolderLock.h"
#include "platform/store/SettingsRows.h"

namespace at {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.db";
// Files SQLite keeps next to the database. The logs may hold part of its
// data and move with it; the shared-memory file is only an index of the
// write-ahead log and is rebuilt from it.
constexpr const char* kLogs[] = {"-wal", "-journal"};
constexpr const char* kIndex = "-shm";

// What the player is told, in the menu.
constexpr const char* kReadOnlyNotice = "Progress cannot be saved: the data folder is read-only.";
constexpr const char* kInUseNotice =
    "Another copy of the game is using this data folder: nothing in this window is saved.";

std::string cannotSaveNotice(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
      return "Progress cannot be saved: the disk is full.";
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return kReadOnlyNotice;
    case SQLITE_IOERR:
      return "Progress cannot be saved: the disk cannot be written.";
    default:
      return std::string("Progress cannot be saved: ") + sqlite3_errstr(rc) + ".";
  }
}

std::string repairedNotice(size_t kept) {
  if (kept == 0)
    return "The saved progress was damaged and could not be read; the game starts afresh. "
           "The damaged file is kept in the data folder.";
  return "The saved progress was damaged; everything that could still be read was kept. "
         "The damaged file is kept in the data folder.";
}

std::string joinNotices(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "\n" + b;
}

// Why a file could not be used. A damaged file is moved aside and replaced;
// an unavailable one (permissions, full disk, I/O error) is read and left alone.
struct OpenFailure {
  bool damaged;
  int code;
  std::string what;
};

bool isDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describe(sqlite3* db, int rc) {
  if ((rc & 0xff) == SQLITE_NOTADB) return "not a database";
  return sqlite3_errmsg(db);
}

// Values kept in memory only: a folder that cannot be written, another copy
// of the game, or a folder that cannot be made.
class UnsavedStore final : public CachedStore {
 public:
  UnsavedStore(SettingRows rows, std::string notice) {
    values_.insert(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    notice_ = std::move(notice);
  }
  void setInt(const std::string& key, int value) override { values_.insert_or_assign(key, value); }
  void setFloat(const std::string& key, float value) override { values_.insert_or_assign(key, value); }
  void setString(const std::string& key, const std::string& value) override {
    values_.insert_or_assign(key, value);
  }
  void clear() override { values_.clear(); }
};

class FileStore final : public CachedStore {
 public:
  FileStore(fs::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}
  ~FileStore() override {
    // The last frame's writes, and any a full disk held back.
    if (upsert_) {
      retryNow_ = true;
      commit();
    }
    sqlite3_finalize(upsert_);
    sqlite3_finalize(wipe_);
    sqlite3_close(db_);
  }
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  // Checks the file and loads it into the cache; nullopt when it is usable.
  std::optional<OpenFailure> load();
  // The rows read by a load that failed after reading them.
  SettingRows takeRows() {
    SettingRows rows(values_.begin(), values_.end());
    values_.clear();
    return rows;
  }

  void setInt(const std::string& key, int value) override { stage(key, value); }
  void setFloat(const std::string& key, float value) override { stage(key, value); }
  void setString(const std::string& key, const std::string& value) override { stage(key, value); }
  void clear() override;
  void commit() override;

  // Rows saved from a damaged file, written at once, with what to tell.
  void adopt(SettingRows rows, std::string notice);
  void setLock(FolderLock lock) { lock_ = std::move(lock); }

 private:
  std::optional<OpenFailure> failure(int rc) const {
    return OpenFailure{isDamageCode(rc), rc, describe(db_, rc)};
  }
  std::optional<OpenFailure> exec(const char* sql) const;
  std::optional<OpenFailure> checkIntegrity() const;
  // Sets *fresh when the file holds no tables yet.
  std::optional<OpenFailure> checkSchema(bool* fresh) const;
  void stage(const std::string& key, SettingValue value);
  // Writes every staged change in one transaction; SQLITE_OK or the error.
  int writeStaged();
  void updateNotice() { notice_ = joinNotices(repairNotice_, saveNotice_); }

  fs::path file_;
  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* wipe_ = nullptr;
  FolderLock lock_;
  // Changes since the last commit that reached the file.
  SettingRows staged_;
  bool wipeStaged_ = false;
  // After a failed commit, the next attempt waits for a new write (or the
  // close) rather than retry every frame.
  bool failing_ = false;
  bool retryNow_ = false;
  std::string repairNotice_;
  std::string saveNotice_;
};

std::optional<OpenFailure> FileStore::exec(const char* sql) const {
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(rc);
  return std::nullopt;
}

std::optional<OpenFailure> FileStore::checkIntegrity() const {
  Statement st(db_, "PRAGMA integrity_check(1)");
  if (st.prepareResult() != SQLITE_OK) return failure(st.prepareResult());
  int rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) return failure(rc);
  auto text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
  std::string result = text ? text : "";
  if (result != "ok") {
    // The report may begin with a "*** in database main ***" heading line.
    if (auto nl = result.rfind('\n'); nl != std::string::npos) result.erase(0, nl + 1);
    return OpenFailure{true, SQLITE_CORRUPT, "integrity check failed: " + result};
  }
  return std::nullopt;
}

std::optional<OpenFailure> FileStore::checkSchema(bool* fresh) const {
  {
    Statement st(db_, "SELECT count(*) FROM sqlite_master");
    if (st.prepareResult() != SQLITE_OK) return failure(st.prepareResult());
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return failure(rc);
    *fresh = sqlite3_column_int(st.get(), 0) == 0;
    if (*fresh) return std::nullopt;
  }
  // Other tables are tolerated; the settings table must be exactly ours.
  Statement st(db_, "SELECT name, pk FROM pragma_table_info('settings') ORDER BY cid");
  if (st.prepareResult() != SQLITE_OK) return failure(st.prepareResult());
  std::string columns;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    auto name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    if (!columns.empty()) columns += ',';
    columns += name ? name : "";
    if (sqlite3_column_int(st.get(), 1) != 0) columns += '*';
  }
  if (rc != SQLITE_DONE) return failure(rc);
  if (columns.empty()) return OpenFailure{true, SQLITE_CORRUPT, "wrong schema: no settings table"};
  if (columns != "key*,type,value")
    return OpenFailure{true, SQLITE_CORRUPT, "wrong schema: settings table has columns (" + columns + ")"};
  return std::nullopt;
}

std::optional<OpenFailure> FileStore::load() {
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has passed its checks, closing must leave a write-ahead log
  // found next to it untouched (SQLite would otherwise fold it in or delete
  // it), so that it moves aside with the file.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_db_readonly(db_, "main") == 1)
    return OpenFailure{false, SQLITE_READONLY, "the file is read-only"};

  // Everything is read and checked before anything is written, so a damaged
  // file is moved aside exactly as it was found.
  if (auto f = checkIntegrity()) return f;
  bool fresh = false;
  if (auto f = checkSchema(&fresh)) return f;
  if (!fresh) {
    SettingRows rows;
    int rc = readSettingRows(db_, file_, rows);
    values_.insert(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    if (rc != SQLITE_DONE) return failure(rc);
  }

  if (auto f = exec("PRAGMA journal_mode=WAL")) return f;
  if (auto f = exec("PRAGMA synchronous=FULL")) return f;
  if (fresh) {
    if (auto f = exec("CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)"
                      " WITHOUT ROWID"))
      return f;
  }
  int rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?, ?, ?)", -1,
                              SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
  if (rc != SQLITE_OK) return failure(rc);
  rc = sqlite3_prepare_v3(db_, "DELETE FROM settings", -1, SQLITE_PREPARE_PERSISTENT, &wipe_, nullptr);
  if (rc != SQLITE_OK) return failure(rc);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return std::nullopt;
}

void FileStore::stage(const std::string& key, SettingValue value) {
  values_.insert_or_assign(key, value);
  staged_.insert_or_assign(key, std::move(value));
  retryNow_ = true;
}

void FileStore::clear() {
  values_.clear();
  staged_.clear();
  wipeStaged_ = true;
  retryNow_ = true;
}

int FileStore::writeStaged() {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  auto step = [&](sqlite3_stmt* s) {
    int r = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return r == SQLITE_DONE ? SQLITE_OK : r;
  };
  if (wipeStaged_) rc = step(wipe_);
  for (auto it = staged_.begin(); rc == SQLITE_OK && it != staged_.end(); ++it) {
    const std::string& key = it->first;
    const SettingValue& value = it->second;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, kSettingTypeNames[value.index()], -1, SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 3, *i);
    if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, *f);
    if (auto* s = std::get_if<std::string>(&value))
      sqlite3_bind_text(upsert_, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    rc = step(upsert_);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_))
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

void FileStore::commit() {
  if (staged_.empty() && !wipeStaged_) return;
  if (failing_ && !retryNow_) return;
  retryNow_ = false;
  const int rc = writeStaged();
  if (rc == SQLITE_OK) {
    staged_.clear();
    wipeStaged_ = false;
    if (failing_) {
      failing_ = false;
      saveNotice_.clear();
      updateNotice();
      log::info("settings file {}: saving works again; nothing was lost", file_.string());
    }
    return;
  }
  // The run goes on with the new values in memory; they are written with the
  // next commit that succeeds.
  std::string notice = cannotSaveNotice(rc);
  if (!failing_ || notice != saveNotice_)
    log::error("settings file {}: could not save ({}); the changes are kept in memory until they can be",
               file_.string(), sqlite3_errmsg(db_));
  failing_ = true;
  saveNotice_ = std::move(notice);
  updateNotice();
}

// The rows are taken by value and their values moved into the staged writes.
// NOLINTNEXTLINE(performance-unnecessary-value-param): clang-tidy 14 misses the moves below.
void FileStore::adopt(SettingRows rows, std::string notice) {
  for (auto& [key, value] : rows) stage(key, std::move(value));
  repairNotice_ = std::move(notice);
  updateNotice();
  commit();
}

struct Opened {
  std::unique_ptr<FileStore> store;
  OpenFailure failure;
};

Opened tryOpen(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec))
    return {nullptr, {true, SQLITE_CANTOPEN, "not a regular file"}};
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    OpenFailure f{isDamageCode(rc), rc, db ? describe(db, rc) : sqlite3_errstr(rc)};
    sqlite3_close(db);
    return {nullptr, f};
  }
  auto store = std::make_unique<FileStore>(file, db);
  if (auto f = store->load()) return {std::move(store), *f};
  return {std::move(store), {}};
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the file (and any log holding data) to a name no file has yet.
// Empty logs and the index, some of which the check itself may have created,
// hold nothing and are removed so the new file starts clean.
// Returns the new name, or empty when the file could not be moved.
fs::path moveAside(const fs::path& file, std::error_code& ec) {
  std::string base = file.string() + ".damaged-" + timestamp();
  fs::path target = base;
  for (int n = 1; fs::exists(target); ++n) target = base + "-" + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) return {};
  std::error_code ignored;
  for (const char* suffix : kLogs) {
    fs::path log = file.string() + suffix;
    if (!fs::exists(log, ignored)) continue;
    if (fs::file_size(log, ignored) == 0)
      fs::remove(log, ignored);
    else
      fs::rename(log, target.string() + suffix, ignored);
  }
  fs::remove(file.string() + kIndex, ignored);
  return target;
}

// Whether files can be made in `dir`. Root ignores permission bits, so only a
// try tells; a full disk still lets an empty file be made, and is found at the
// first commit instead.
bool folderWritable(const fs::path& dir) {
  fs::path probe = dir / (".write-test-" + std::to_string(getpid()));
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno != EROFS && errno != EACCES && errno != EPERM;
  close(fd);
  unlink(probe.c_str());
  return true;
}

// What the file holds, read without writing anything.
SettingRows readWithoutWriting(const fs::path& file) {
  SettingRows rows;
  std::error_code ec;
  if (!fs::exists(file, ec)) return rows;
  sqlite3* db = openForReading(file);
  if (!db) return salvageSettingRows(file);
  if (readSettingRows(db, file, rows) != SQLITE_DONE) {
    sqlite3_close(db);
    return salvageSettingRows(file);
  }
  sqlite3_close(db);
  return rows;
}

std::unique_ptr<SettingsStore> unsaved(const fs::path& file, SettingRows rows, const std::string& why,
                                       std::string notice) {
  log::error("settings file {}: {}; changes are kept in memory for this run only", file.string(), why);
  return std::make_unique<UnsavedStore>(std::move(rows), std::move(notice));
}

}  // namespace

std::unique_ptr<SettingsStore> openFileStore(const fs::path& dir, WhenInUse whenInUse) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::path file = dir / kFileName;
  if (ec)
    return unsaved(file, {}, "cannot create the folder (" + ec.message() + ")",
                   "Progress cannot be saved: the data folder cannot be created (" + ec.message() + ").");

  FolderLock lock;
  if (lock.acquire(dir) == FolderLock::Result::InUse) {
    if (whenInUse == WhenInUse::Refuse)
      throw DataFolderInUse("another copy of the game is using the data folder " + dir.string());
    return unsaved(file, readWithoutWriting(file), "another copy of the game is using the folder",
                   kInUseNotice);
  }
  if (!folderWritable(dir))
    return unsaved(file, readWithoutWriting(file), "the folder is read-only", kReadOnlyNotice);

  Opened opened = tryOpen(file);
  if (!opened.failure.code) {
    opened.store->setLock(std::move(lock));
    return std::move(opened.store);
  }
  if (!opened.failure.damaged) {
    // Read what can be read and play on; nothing is written.
    SettingRows rows = opened.store ? opened.store->takeRows() : SettingRows{};
    opened.store.reset();
    if (rows.empty()) rows = readWithoutWriting(file);
    return unsaved(file, std::move(rows), "cannot be written (" + opened.failure.what + ")",
                   cannotSaveNotice(opened.failure.code));
  }

  opened.store.reset();
  SettingRows rows = salvageSettingRows(file);
  const size_t kept = rows.size();
  fs::path aside = moveAside(file, ec);
  if (aside.empty())
    return unsaved(
        file, std::move(rows),
        "is damaged (" + opened.failure.what + ") and cannot be moved aside (" + ec.message() + ")",
        joinNotices(repairedNotice(kept), cannotSaveNotice(SQLITE_READONLY)));
  log::error(
      "settings file {} is damaged ({}); moved it to {} and kept the {} settings that could still be read",
      file.string(), opened.failure.what, aside.string(), kept);
  Opened fresh = tryOpen(file);
  if (fresh.failure.code)
    return unsaved(file, std::move(rows), "cannot be created (" + fresh.failure.what + ")",
                   joinNotices(repairedNotice(kept), cannotSaveNotice(fresh.failure.code)));
  fresh.store->setLock(std::move(lock));
  fresh.store->adopt(std::move(rows), repairedNotice(kept));
  return std::move(fresh.store);
}

}  // namespace at
