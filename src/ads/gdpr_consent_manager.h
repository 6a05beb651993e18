// GDPRConsentManager: the user-consent flow, once per creation. It asks the consent module for fresh
// consent information, loads the form when one is available and shows it while consent is required;
// each dismissal loads the form again, until the status is no longer required. Every error ends the
// flow with its log line. The ad managers do not wait for it.
//
// The debug settings name the consent test devices of the deployment settings
// (consent_test_device_hashed_ids); on those the module applies the EEA geography.
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "platform/engine/component.h"
#include "platform/sdk/consent/consent.h"

namespace mb {

class GDPRConsentManager : public engine::Component {
 public:
  std::shared_ptr<sdk::consent::ConsentForm> _consentForm;  // the last loaded form

  ~GDPRConsentManager() override { *self_ = nullptr; }

  static sdk::consent::RequestParameters RequestParameters();

 protected:
  void start() override;

 private:
  void OnConsentInfoUpdated(std::optional<sdk::consent::FormError> error);
  void LoadForm();
  void OnFormDismissed(std::optional<sdk::consent::FormError> error);

  // The flow's callbacks may come after this component is gone.
  std::shared_ptr<GDPRConsentManager*> self_ = std::make_shared<GDPRConsentManager*>(this);
};

}  // namespace mb
