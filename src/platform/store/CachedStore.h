#pragma once
// The typed key map both stores read from. The file store keeps one as its
// cache, so every read is served from memory.
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/store/SettingsStore.h"

namespace at {

using SettingValue = std::variant<int, float, std::string>;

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

 protected:
  // A value of another type than asked for reads as the default.
  template <typename T>
  T read(const std::string& key, const T& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
  }

  std::unordered_map<std::string, SettingValue> values_;
};

}  // namespace at
