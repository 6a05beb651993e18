/*
 * Plays back the consent flow from public fields that a test sets. Each request is counted before
 * its outcome is decided, so failed ones count too. A shown form parks its dismissal until
 * answer() releases it.
 */
#include "platform/sdk/consent/scripted_consent.h"

namespace mb::sdk::consent {

namespace {

class ScriptedForm : public ConsentForm {
 public:
  explicit ScriptedForm(std::function<void(ErrorCallback)> show) : show_(std::move(show)) {}
  void show(ErrorCallback dismissed) override { show_(std::move(dismissed)); }

 private:
  std::function<void(ErrorCallback)> show_;
};

}  // namespace

void ScriptedConsent::requestInfoUpdate(const RequestParameters& parameters, ErrorCallback done) {
  ++updates;
  lastParameters = parameters;
  // A scripted error leaves statusNow as it was.
  if (updateError) {
    done(FormError{*updateError});
    return;
  }
  statusNow = statusAfterUpdate;
  done(std::nullopt);
}

void ScriptedConsent::loadForm(FormCallback done) {
  ++loads;
  if (loadError) {
    done(nullptr, FormError{*loadError});
    return;
  }
  // The form calls back into this object, which must therefore outlive it.
  done(std::make_shared<ScriptedForm>([this](ErrorCallback dismissed) {
         ++shows;
         if (showError) {
           dismissed(FormError{*showError});
           return;
         }
         pendingDismissal_ = std::move(dismissed);
       }),
       std::nullopt);
}

void ScriptedConsent::showPrivacyOptionsForm(ErrorCallback dismissed) {
  ++shows;
  pendingDismissal_ = std::move(dismissed);
}

void ScriptedConsent::answer(Decision choice) {
  if (choice != Decision::None) {
    decisionNow = choice;
    statusNow = ConsentStatus::Obtained;
  }
  // Moved out and cleared before the call, so a callback that opens another form keeps its new
  // pending dismissal.
  ErrorCallback dismissed = std::move(pendingDismissal_);
  pendingDismissal_ = nullptr;
  if (dismissed) dismissed(std::nullopt);
}

}  // namespace mb::sdk::consent
