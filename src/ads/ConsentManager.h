#pragma once
// Asks for the player's consent to personalised adverts when the game
// starts, through the platform's consent service. Runs beside the advert
// manager; neither waits for the other.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ConsentService.h"
#include "platform/engine/Component.h"
#include "platform/reflect/Reflect.h"

namespace at {

class ConsentManager : public Component {
  AT_COMPONENT(ConsentManager, Component)
 public:
  static void describe(Type<ConsentManager>& t);

  // Use the service's debug settings: the device counts as in the European
  // Economic Area and `testDeviceIds` are test devices.
  bool TestBool = false;
  std::vector<std::string> testDeviceIds;
  std::shared_ptr<ads::ConsentForm> _consentForm;

  void start() override;
  void OnConsentInfoUpdated(std::optional<ads::FormError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<ads::ConsentForm> form, std::optional<ads::FormError> error);
  void OnShowForm(std::optional<ads::FormError> error);

  // Whether a form is held (for scripts).
  bool hasConsentForm() const { return static_cast<bool>(_consentForm); }

 private:
  ads::ConsentService* service() const;
};

}  // namespace at
