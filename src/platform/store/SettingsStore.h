#pragma once
// The saved-settings store: integers, floats and strings by case-sensitive key.
// A key keeps the type it was last written with; reading it as another type
// returns the caller's default. Nothing is ever deleted by the game.
#include <filesystem>
#include <memory>
#include <string>

namespace at {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual float getFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
  virtual std::string getString(const std::string& key, const std::string& defaultValue = {}) const = 0;

  // Every write is durable (on disk for the file store) before it returns.
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setFloat(const std::string& key, float value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;

  virtual bool hasKey(const std::string& key) const = 0;

  // Removes every key. Only tools and test scripts call this; the game never does.
  virtual void clear() = 0;
};

// A store that lives only as long as the process (tests, headless runs).
std::unique_ptr<SettingsStore> makeMemoryStore();

// The desktop store: an SQLite file "settings.db" in `dir` (created when
// missing). A damaged file is moved aside and the store starts empty.
std::unique_ptr<SettingsStore> openFileStore(const std::filesystem::path& dir);

// The user's data folder: $XDG_DATA_HOME/armytransport, or
// ~/.local/share/armytransport.
std::filesystem::path defaultDataDir();

}  // namespace at
