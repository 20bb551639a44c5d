// The desktop store: one SQLite file, written through at every set, read from
// an in-memory copy.
//
// Journal: WAL with synchronous=FULL. A commit then costs one append and one
// fsync of the log, where a rollback journal needs the journal written and
// synced, the database written and synced, and the journal removed. FULL
// (rather than WAL's usual NORMAL) syncs the log at every commit, so a set
// survives a power cut as well as a killed process.
#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/store/CachedStore.h"

namespace at {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.db";
// Files SQLite keeps next to the database. The logs may hold part of its
// data and move with it; the shared-memory file is only an index of the
// write-ahead log and is rebuilt from it.
constexpr const char* kLogs[] = {"-wal", "-journal"};
constexpr const char* kIndex = "-shm";

// The type column, in the order of SettingValue's alternatives.
constexpr const char* kTypeNames[] = {"int", "float", "string"};

// Why a file could not be used. A damaged file is moved aside and replaced;
// an unavailable one (permissions, locked, I/O error) is left alone.
struct OpenFailure {
  bool damaged;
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

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepareResult() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

class FileStore final : public CachedStore {
 public:
  FileStore(fs::path file, sqlite3* db) : file_(std::move(file)), db_(db) {}
  ~FileStore() override {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(wipe_);
    sqlite3_close(db_);
  }
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  // Checks the file and loads it into the cache; nullopt when it is usable.
  std::optional<OpenFailure> load();

  void setInt(const std::string& key, int value) override { save(key, value); }
  void setFloat(const std::string& key, float value) override { save(key, value); }
  void setString(const std::string& key, const std::string& value) override { save(key, value); }
  void clear() override;

 private:
  std::optional<OpenFailure> failure(int rc) const {
    return OpenFailure{isDamageCode(rc), describe(db_, rc)};
  }
  std::optional<OpenFailure> exec(const char* sql) const;
  std::optional<OpenFailure> checkIntegrity() const;
  // Sets *fresh when the file holds no tables yet.
  std::optional<OpenFailure> checkSchema(bool* fresh) const;
  std::optional<OpenFailure> readRows();
  void save(const std::string& key, SettingValue value);

  fs::path file_;
  sqlite3* db_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* wipe_ = nullptr;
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
    return OpenFailure{true, "integrity check failed: " + result};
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
  if (columns.empty()) return OpenFailure{true, "wrong schema: no settings table"};
  if (columns != "key*,type,value")
    return OpenFailure{true, "wrong schema: settings table has columns (" + columns + ")"};
  return std::nullopt;
}

// The value of one row, or nullopt when it does not fit its type (a file
// edited by hand; the game writes only well-formed rows).
std::optional<SettingValue> parseValue(sqlite3_stmt* s, const std::string& type) {
  int valueType = sqlite3_column_type(s, 2);
  if (type == "int") {
    if (valueType != SQLITE_INTEGER) return std::nullopt;
    sqlite3_int64 v = sqlite3_column_int64(s, 2);
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int>(v);
  }
  if (type == "float") {
    // SQLite stores a NaN as NULL.
    if (valueType == SQLITE_NULL) return std::nanf("");
    if (valueType != SQLITE_FLOAT) return std::nullopt;
    double v = sqlite3_column_double(s, 2);
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
  }
  if (type == "string") {
    if (valueType != SQLITE_TEXT) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                       static_cast<size_t>(sqlite3_column_bytes(s, 2)));
  }
  return std::nullopt;
}

std::optional<OpenFailure> FileStore::readRows() {
  Statement st(db_, "SELECT key, type, value FROM settings");
  if (st.prepareResult() != SQLITE_OK) return failure(st.prepareResult());
  sqlite3_stmt* s = st.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    // One unreadable row costs only its own key, not the player's progress.
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      log::error("settings file {}: skipped a row whose key is not text", file_.string());
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    auto typeText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    std::string type = typeText ? typeText : "";
    if (auto value = parseValue(s, type)) {
      values_.insert_or_assign(std::move(key), std::move(*value));
    } else {
      log::error("settings file {}: key \"{}\" has no valid value of type \"{}\"; it reads as absent",
                 file_.string(), key, type);
    }
  }
  if (rc != SQLITE_DONE) return failure(rc);
  return std::nullopt;
}

std::optional<OpenFailure> FileStore::load() {
  sqlite3_extended_result_codes(db_, 1);
  // Until the file has passed its checks, closing must leave a write-ahead log
  // found next to it untouched (SQLite would otherwise fold it in or delete
  // it), so that it moves aside with the file.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another copy of the game may hold the file for a moment.
  sqlite3_busy_timeout(db_, 2000);
  if (sqlite3_db_readonly(db_, "main") == 1) return OpenFailure{false, "the file is read-only"};

  // Everything is read and checked before anything is written, so a damaged
  // file is moved aside exactly as it was found.
  if (auto f = checkIntegrity()) return f;
  bool fresh = false;
  if (auto f = checkSchema(&fresh)) return f;
  if (!fresh) {
    if (auto f = readRows()) return f;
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

void FileStore::save(const std::string& key, SettingValue value) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsert_, 2, kTypeNames[value.index()], -1, SQLITE_STATIC);
  if (auto* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 3, *i);
  if (auto* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 3, *f);
  if (auto* s = std::get_if<std::string>(&value))
    sqlite3_bind_text(upsert_, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
  int rc = sqlite3_step(upsert_);
  // The run goes on with the new value either way; only keeping it is at risk.
  if (rc != SQLITE_DONE)
    log::error("settings file {}: could not save \"{}\" ({}); the value is kept for this run only",
               file_.string(), key, sqlite3_errmsg(db_));
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  values_.insert_or_assign(key, std::move(value));
}

void FileStore::clear() {
  int rc = sqlite3_step(wipe_);
  if (rc != SQLITE_DONE)
    log::error("settings file {}: could not clear ({})", file_.string(), sqlite3_errmsg(db_));
  sqlite3_reset(wipe_);
  values_.clear();
}

struct Opened {
  std::unique_ptr<FileStore> store;
  OpenFailure failure;
};

Opened tryOpen(const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) return {nullptr, {true, "not a regular file"}};
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    OpenFailure f{isDamageCode(rc), db ? describe(db, rc) : sqlite3_errstr(rc)};
    sqlite3_close(db);
    return {nullptr, f};
  }
  auto store = std::make_unique<FileStore>(file, db);
  if (auto f = store->load()) return {nullptr, *f};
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

std::unique_ptr<SettingsStore> inMemoryInstead(const fs::path& where, const std::string& why) {
  log::error("settings file {}: {}; settings are kept in memory for this run only", where.string(), why);
  return makeMemoryStore();
}

}  // namespace

std::unique_ptr<SettingsStore> openFileStore(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::path file = dir / kFileName;
  if (ec) return inMemoryInstead(file, "cannot create the folder (" + ec.message() + ")");

  Opened opened = tryOpen(file);
  if (opened.store) return std::move(opened.store);
  if (!opened.failure.damaged) return inMemoryInstead(file, "cannot be opened (" + opened.failure.what + ")");

  fs::path aside = moveAside(file, ec);
  if (aside.empty())
    return inMemoryInstead(
        file, "is damaged (" + opened.failure.what + ") and cannot be moved aside (" + ec.message() + ")");
  log::error("settings file {} is damaged ({}); moved it to {} and starting from defaults", file.string(),
             opened.failure.what, aside.string());
  opened = tryOpen(file);
  if (opened.store) return std::move(opened.store);
  return inMemoryInstead(file, "cannot be created (" + opened.failure.what + ")");
}

}  // namespace at
