#pragma once
// Reading the settings table of an SQLite file: the rows of a healthy file,
// and whatever rows a damaged one still gives up.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/store/CachedStore.h"

namespace at {

using SettingRows = std::map<std::string, SettingValue>;

// A prepared statement that finalizes itself.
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

// Reads every row of the settings table into `rows`. A row that does not fit
// its type (a file edited by hand) is logged and left out; it costs only its
// own key. Returns SQLITE_DONE, or the error that stopped the scan.
int readSettingRows(sqlite3* db, const std::filesystem::path& file, SettingRows& rows);

// Opens `file` for reading only; falls back to reading it as immutable when a
// read-only folder keeps SQLite from opening it the usual way. Null when the
// file cannot be read at all.
sqlite3* openForReading(const std::filesystem::path& file);

// Every row of a damaged file that still reads: the table is scanned from both
// ends, so damage in the middle costs only the rows stored there.
SettingRows salvageSettingRows(const std::filesystem::path& file);

}  // namespace at
