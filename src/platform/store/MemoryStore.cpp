/*
 * Gives CachedStore its type-mismatch report and its sorted listing, adds saturating arithmetic on
 * integer keys, and builds a store whose setters write straight into the inherited values_ and
 * nowhere else.
 */
#include <algorithm>
#include <limits>

#include "platform/log/Log.h"
#include "platform/store/CachedStore.h"

namespace at {

void CachedStore::reportWrongType(const std::string& key, size_t stored, size_t wanted) const {
  // insert yields false for a key already in the set, so a key misread every frame is logged once.
  if (!reportedWrongType_.insert(key).second) return;
  log::error("settings: \"{}\" holds {} {} where {} {} is read; it reads as absent", key,
             stored == 0 ? "an" : "a", kSettingTypeNames[stored], wanted == 0 ? "an" : "a",
             kSettingTypeNames[wanted]);
}

std::vector<StoredSetting> CachedStore::entries() const {
  std::vector<StoredSetting> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  // Sorted here so the result does not depend on the order in which values_ is walked.
  std::sort(out.begin(), out.end(),
            [](const StoredSetting& a, const StoredSetting& b) { return a.key < b.key; });
  return out;
}

int saturatingAdd(int value, long long delta) {
  // Both fit a long long with room to spare, so the sum itself cannot overflow.
  const long long sum = static_cast<long long>(value) + delta;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

void addToInt(SettingsStore& store, const std::string& key, long long delta) {
  // With 2147483640 stored and a delta of 10, the sum 2147483650 is past the int maximum and
  // 2147483647 is written.
  store.setInt(key, saturatingAdd(store.getInt(key), delta));
}

namespace {

class MemoryStore final : public CachedStore {
 public:
  // Replaces the old value together with its type, so a key that held a string becomes an int.
  void setInt(const std::string& key, int value) override { values_.insert_or_assign(key, value); }
  void setFloat(const std::string& key, float value) override { values_.insert_or_assign(key, value); }
  void setString(const std::string& key, const std::string& value) override {
    values_.insert_or_assign(key, value);
  }
  void clear() override { values_.clear(); }
};

}  // namespace

std::unique_ptr<SettingsStore> makeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace at
