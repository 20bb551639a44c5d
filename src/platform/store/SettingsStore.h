#pragma once
// The saved-settings store: integers, floats and strings by case-sensitive key.
// A key keeps the type it was last written with; reading it as another type
// logs the mismatch once and returns the caller's default, as for an absent
// key. Nothing is ever deleted by the game.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace at {

// One stored key with its value, as a tool copies a store (the session
// recorder writes them as script lines).
struct StoredSetting {
  std::string key;
  std::variant<int, float, std::string> value;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual float getFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
  virtual std::string getString(const std::string& key, const std::string& defaultValue = {}) const = 0;

  // A write is visible to every later read at once. The file store keeps the
  // writes made since the last commit() together: all of them reach the disk
  // in one transaction, or none of them, so a player action that writes
  // several keys is never half-saved.
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setFloat(const std::string& key, float value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;

  virtual bool hasKey(const std::string& key) const = 0;
  // Every key and its value, sorted by key.
  virtual std::vector<StoredSetting> entries() const = 0;

  // Removes every key (committed like a write). Only tools and test scripts
  // call this; the game never does.
  virtual void clear() = 0;

  // Makes the writes since the last commit durable together. The engine calls
  // it at the end of every frame, and the file store once more when it closes.
  virtual void commit() {}

  // What the player must be told about their progress (a damaged file that
  // was repaired, a folder that cannot be written, a full disk, another copy
  // of the game); empty while all is well. Shown in the menu.
  virtual std::string notice() const { return {}; }
};

// `value + delta`, held at the ends of int instead of overflowing (coins).
int saturatingAdd(int value, long long delta);
// Adds `delta` to an integer key (absent reads as 0), saturating.
void addToInt(SettingsStore& store, const std::string& key, long long delta);

// A store that lives only as long as the process (tests, headless runs).
std::unique_ptr<SettingsStore> makeMemoryStore();

// Thrown by openFileStore when another process holds the data folder.
class DataFolderInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class WhenInUse {
  Refuse,    // throw DataFolderInUse
  ReadOnly,  // read what the other copy has saved; save nothing, and say so
};

// The desktop store: an SQLite file "settings.db" in `dir` (created when
// missing). The folder is held with an exclusive lock while the store lives,
// so two copies of the game never write over each other.
// - A damaged file is moved aside, every row that still reads is kept, and
//   notice() says so.
// - A folder that cannot be written (read-only, full disk) is read, the game
//   plays on with the values in memory, and notice() says progress is not
//   being saved; a full disk is retried at later commits.
std::unique_ptr<SettingsStore> openFileStore(const std::filesystem::path& dir,
                                             WhenInUse whenInUse = WhenInUse::Refuse);

// The user's data folder: $XDG_DATA_HOME/armytransport, or
// ~/.local/share/armytransport.
std::filesystem::path defaultDataDir();

}  // namespace at
