#include "platform/store/SettingsRows.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "platform/log/Log.h"
#include "platform/store/PageScan.h"

namespace at {
namespace {

// The value of one row, or nullopt when it does not fit its type.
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

enum class BadRows { Log, Skip };

// The game's file is a few pages; anything far larger is not read into memory.
constexpr uintmax_t kMaxSalvagedFileSize = 64u << 20;

// Reads rows from a prepared SELECT key, type, value; keeps the first value
// seen for a key.
int scanRows(sqlite3_stmt* s, const std::filesystem::path& file, SettingRows& rows, BadRows bad) {
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      if (bad == BadRows::Log)
        log::error("settings file {}: skipped a row whose key is not text", file.string());
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    auto typeText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    std::string type = typeText ? typeText : "";
    if (auto value = parseValue(s, type)) {
      rows.emplace(std::move(key), std::move(*value));
    } else if (bad == BadRows::Log) {
      log::error("settings file {}: key \"{}\" has no valid value of type \"{}\"; it reads as absent",
                 file.string(), key, type);
    }
  }
  return rc;
}

// A file name as an SQLite URI path.
std::string uriPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr const char* hex = "0123456789ABCDEF";
      const auto u = static_cast<unsigned char>(c);
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool readable(sqlite3* db) {
  Statement st(db, "SELECT count(*) FROM sqlite_master");
  return st.prepareResult() == SQLITE_OK && sqlite3_step(st.get()) == SQLITE_ROW;
}

}  // namespace

int readSettingRows(sqlite3* db, const std::filesystem::path& file, SettingRows& rows) {
  Statement st(db, "SELECT key, type, value FROM settings");
  if (st.prepareResult() != SQLITE_OK) return st.prepareResult();
  return scanRows(st.get(), file, rows, BadRows::Log);
}

sqlite3* openForReading(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK && readable(db))
    return db;
  sqlite3_close(db);
  // A write-ahead-log file needs its index file, which a read-only folder
  // cannot hold; read as immutable, the file alone is read.
  db = nullptr;
  std::string uri = "file:" + uriPath(std::filesystem::absolute(file).string()) + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
      readable(db))
    return db;
  sqlite3_close(db);
  return nullptr;
}

SettingRows salvageSettingRows(const std::filesystem::path& file) {
  SettingRows rows;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxSalvagedFileSize) return rows;
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // First what SQLite still reads (with the write-ahead log, so the newest
  // values), then what only the pages themselves show. SQLite reads the
  // missing end of a file cut short as zeros and would return rows made of
  // them, so such a file is read by its pages alone.
  if (!isCutShort(bytes))
    if (sqlite3* db = openForReading(file)) {
      for (const char* sql : {"SELECT key, type, value FROM settings ORDER BY key ASC",
                              "SELECT key, type, value FROM settings ORDER BY key DESC"}) {
        Statement st(db, sql);
        if (st.prepareResult() != SQLITE_OK) break;
        scanRows(st.get(), file, rows, BadRows::Skip);
      }
      sqlite3_close(db);
    }
  rows.merge(scanLeafPages(bytes));
  return rows;
}

}  // namespace at
