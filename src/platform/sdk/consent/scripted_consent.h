// A consent module for tests: answers as scripted, counts loads and shows, and holds a shown form's
// dismissal until the test answers for the user. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/sdk/consent/consent.h"

namespace mb::sdk::consent {

class ScriptedConsent : public ConsentModule {
 public:
  ConsentStatus statusNow = ConsentStatus::Unknown;
  ConsentStatus statusAfterUpdate = ConsentStatus::Required;
  Decision decisionNow = Decision::None;
  bool formAvailable = true;
  std::optional<std::string> updateError, loadError, showError;

  int updates = 0, loads = 0, shows = 0;
  RequestParameters lastParameters;

  void requestInfoUpdate(const RequestParameters& parameters, ErrorCallback done) override;
  bool isFormAvailable() const override { return formAvailable; }
  void loadForm(FormCallback done) override;
  ConsentStatus status() const override { return statusNow; }
  Decision decision() const override { return decisionNow; }
  void showPrivacyOptionsForm(ErrorCallback dismissed) override;

  bool formOnScreen() const { return static_cast<bool>(pendingDismissal_); }
  // The user closes the shown form: with a choice (status obtained) or, for None, without one.
  void answer(Decision choice);

 private:
  ErrorCallback pendingDismissal_;
};

}  // namespace mb::sdk::consent
