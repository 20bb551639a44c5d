#include "platform/store/CachedStore.h"

namespace at {
namespace {

class MemoryStore final : public CachedStore {
 public:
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
