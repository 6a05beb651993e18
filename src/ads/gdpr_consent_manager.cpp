/*
 * Runs the consent flow as a chain of callbacks: start requests the information,
 * OnConsentInfoUpdated goes on to LoadForm, and a dismissed form leads back to LoadForm. Each
 * callback holds a copy of the shared cell self_ instead of the component, and reads it on
 * arrival. The destructor nulls that cell, so a late answer finds null and does nothing.
 */
#include "ads/gdpr_consent_manager.h"

#include <sstream>

#include "platform/store/log.h"
#include "platform/store/settings.h"

namespace mb {

namespace consent = sdk::consent;

namespace {

// Empty items are dropped and spaces kept: "a,,b" gives a and b, and an empty text gives an empty
// list.
std::vector<std::string> commaList(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

}  // namespace

consent::RequestParameters GDPRConsentManager::RequestParameters() {
  consent::RequestParameters parameters;
  parameters.debugSettings.geography = consent::DebugGeography::EEA;
  parameters.debugSettings.testDeviceHashedIds = commaList(store::settings().get("consent_test_device_hashed_ids"));
  parameters.tagForUnderAgeOfConsent = false;
  return parameters;
}

void GDPRConsentManager::start() {
  consent::module().requestInfoUpdate(RequestParameters(), [self = self_](std::optional<consent::FormError> error) {
    if (*self) (*self)->OnConsentInfoUpdated(std::move(error));
  });
}

void GDPRConsentManager::OnConsentInfoUpdated(std::optional<consent::FormError> error) {
  if (error) {
    log::error("InfoUpdatedConsent: " + error->message);
    return;
  }
  if (consent::module().isFormAvailable()) LoadForm();
}

void GDPRConsentManager::LoadForm() {
  consent::module().loadForm([self = self_](std::shared_ptr<consent::ConsentForm> form,
                                            std::optional<consent::FormError> error) {
    GDPRConsentManager* manager = *self;
    if (!manager) return;
    if (error) {
      log::error("LoadFormConsent: " + error->message);
      return;
    }
    manager->_consentForm = std::move(form);
    // This check ends the cycle of showing and reloading; the form is already stored by then,
    // shown or not.
    if (consent::module().status() != consent::ConsentStatus::Required) return;
    manager->_consentForm->show([self](std::optional<consent::FormError> dismissal) {
      if (*self) (*self)->OnFormDismissed(std::move(dismissal));
    });
  });
}

void GDPRConsentManager::OnFormDismissed(std::optional<consent::FormError> error) {
  if (error) {
    log::error("ShowFormConsent: " + error->message);
    // Stopping here keeps a form that fails to show from being loaded again.
    return;
  }
  LoadForm();
}

}  // namespace mb
