#include "platform/sdk/consent/consent.h"

#include <utility>

namespace mb::sdk::consent {

namespace {

class NoConsentModule : public ConsentModule {
 public:
  // Nothing to ask: the status stays unknown and no form is available, so the flow ends quietly.
  void requestInfoUpdate(const RequestParameters&, ErrorCallback done) override {
    if (done) done(std::nullopt);
  }
  bool isFormAvailable() const override { return false; }
  void loadForm(FormCallback done) override {
    if (done) done(nullptr, FormError{"no consent module"});
  }
  ConsentStatus status() const override { return ConsentStatus::Unknown; }
  Decision decision() const override { return Decision::None; }
  void showPrivacyOptionsForm(ErrorCallback dismissed) override {
    if (dismissed) dismissed(FormError{"no consent module"});
  }
};

ConsentModule* g_installed = nullptr;

}  // namespace

ConsentModule& module() {
  static NoConsentModule none;
  return g_installed ? *g_installed : none;
}

// Returning the replaced module lets a scope put it back: installing A over none returns null, and
// passing that null later returns A.
ConsentModule* useModule(ConsentModule* installed) { return std::exchange(g_installed, installed); }

// A decision outranks the status, so Refused gives false even where consent is not required. With
// no decision, only NotRequired gives true; Unknown and Required both give false.
bool personalDataAllowed() {
  const ConsentModule& m = module();
  if (m.decision() != Decision::None) return m.decision() == Decision::Consented;
  return m.status() == ConsentStatus::NotRequired;
}

const char* toString(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::NotRequired: return "not required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
    case ConsentStatus::Unknown: break;
  }
  return "unknown";
}

const char* toString(Decision decision) {
  switch (decision) {
    case Decision::Consented: return "consented";
    case Decision::Refused: return "refused";
    case Decision::None: break;
  }
  return "none";
}

}  // namespace mb::sdk::consent
