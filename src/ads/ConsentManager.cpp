/*
 * Walks the player through the consent form as a chain of asynchronous steps. The component's
 * start asks for fresh consent information, the answer loads a form if one is available, and the
 * loaded form is shown only while the status is Required. A form that finishes without an error
 * leads to loading another, which passes the same status check. An error at any step is logged and
 * ends the chain. The callbacks hold a Ref, not a raw pointer, so an answer that arrives after the
 * component is gone does nothing.
 */
#include "ads/ConsentManager.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace at {

AT_REGISTER(ConsentManager)

void ConsentManager::describe(Type<ConsentManager>& t) {
  t.field("TestBool", &ConsentManager::TestBool)
      .field("testDeviceIds", &ConsentManager::testDeviceIds)
      .op("LoadConsentForm", &ConsentManager::LoadConsentForm)
      .op("hasConsentForm", &ConsentManager::hasConsentForm);
}

ads::ConsentService* ConsentManager::service() const { return ads::ConsentService::of(engine()); }

void ConsentManager::start() {
  auto* consent = service();
  if (!consent) {
    log::error("ConsentManager: no consent service is installed");
    return;
  }
  ads::ConsentRequest request;
  request.tagForUnderAgeOfConsent = false;
  if (TestBool) request.debug = ads::ConsentDebugSettings{ads::DebugGeography::EEA, testDeviceIds};
  // The service answers on the main thread; the component may be gone by then.
  Ref<ConsentManager> self(this);
  consent->requestInfoUpdate(request, [self](std::optional<ads::FormError> error) {
    if (auto* m = self.get()) m->OnConsentInfoUpdated(std::move(error));
  });
}

void ConsentManager::OnConsentInfoUpdated(std::optional<ads::FormError> error) {
  if (error) {
    log::error("{}", error->message);
    return;
  }
  auto* consent = service();
  if (consent && consent->isFormAvailable()) LoadConsentForm();
}

void ConsentManager::LoadConsentForm() {
  auto* consent = service();
  if (!consent) return;
  Ref<ConsentManager> self(this);
  consent->loadForm([self](std::shared_ptr<ads::ConsentForm> form, std::optional<ads::FormError> error) {
    if (auto* m = self.get()) m->OnLoadConsentForm(std::move(form), std::move(error));
  });
}

void ConsentManager::OnLoadConsentForm(std::shared_ptr<ads::ConsentForm> form,
                                       std::optional<ads::FormError> error) {
  if (error) {
    log::error("{}", error->message);
    return;
  }
  // Stored before the status is tested, so hasConsentForm turns true even when the form need not
  // be shown. A later load replaces the form held here.
  _consentForm = std::move(form);
  auto* consent = service();
  if (_consentForm && consent && consent->status() == ads::ConsentStatus::Required) {
    Ref<ConsentManager> self(this);
    _consentForm->show([self](std::optional<ads::FormError> e) {
      if (auto* m = self.get()) m->OnShowForm(std::move(e));
    });
  }
}

void ConsentManager::OnShowForm(std::optional<ads::FormError> error) {
  if (error) {
    log::error("{}", error->message);
    return;
  }
  LoadConsentForm();  // a fresh form is ready for next time
}

}  // namespace at
