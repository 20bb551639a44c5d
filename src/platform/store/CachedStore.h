#pragma once
// The typed key map both stores read from. The file store keeps one as its
// cache, so every read is served from memory.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/store/SettingsStore.h"

namespace at {

using SettingValue = std::variant<int, float, std::string>;

// The type names of SettingValue's alternatives, as stored and as logged.
inline constexpr const char* kSettingTypeNames[] = {"int", "float", "string"};

class CachedStore : public SettingsStore {
 public:
  int getInt(const std::string& key, int defaultValue) const override { return read<int>(key, defaultValue); }
  float getFloat(const std::string& key, float defaultValue) const override {
    return read<float>(key, defaultValue);
  }
  std::string getString(const std::string& key, const std::string& defaultValue) const override {
    return read<std::string>(key, defaultValue);
  }
  bool hasKey(const std::string& key) const override { return values_.contains(key); }
  std::vector<StoredSetting> entries() const override;
  std::string notice() const override { return notice_; }

 protected:
  // A value of another type than asked for reads as absent: every key has one
  // type, so the row was written wrongly (a hand-edited file, a script).
  template <typename T>
  T read(const std::string& key, const T& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    reportWrongType(key, it->second.index(), SettingValue(T{}).index());
    return defaultValue;
  }
  void reportWrongType(const std::string& key, size_t stored, size_t wanted) const;

  std::unordered_map<std::string, SettingValue> values_;
  std::string notice_;

 private:
  mutable std::unordered_set<std::string> reportedWrongType_;  // one log line per key
};

}  // namespace at
