#pragma once
// The consent interface: whether the player must be asked before adverts are
// personalised, and the form that asks. A provider installs itself as the
// engine service ConsentService. Its answers arrive on the main thread (at
// the start of a frame), never inside the call that asked.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace at {

class Engine;

namespace ads {

struct FormError {
  int code = 0;
  std::string message;
};

// Numbering as consent platforms report it; 2 means the form must be shown.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
};

struct ConsentRequest {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> debug;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Shows the form; `dismissed` runs once the player has answered it.
  virtual void show(std::function<void(std::optional<FormError>)> dismissed) = 0;
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  static ConsentService* of(Engine& engine);

  virtual void requestInfoUpdate(const ConsentRequest& request,
                                 std::function<void(std::optional<FormError>)> done) = 0;
  virtual bool isFormAvailable() const = 0;
  virtual ConsentStatus status() const = 0;
  virtual void loadForm(std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> done) = 0;
};

}  // namespace ads
}  // namespace at
