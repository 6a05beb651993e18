// The desktop's consent module. "Required" comes from the consent region: the setting consent_region
// ("auto": the territory of the user's locale; "EEA"; "other"; or a two-letter country code), except on
// the test devices listed in the request's debug settings, which take the debug geography. The form is
// drawn by the app in its own UI (the presenter); the decision is kept in its own file in the app data
// folder, apart from the preference store, so the store's wipe after an update leaves it.
//
// Threading: main thread only; callbacks run before the calls return, except the form's dismissal,
// which comes when the user answers.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sdk/consent/consent.h"

namespace mb::sdk::consent {

inline constexpr const char* kDecisionFile = "consent.json";

// Shows the consent / do-not-consent form; `chosen` gets the choice, or None when the user closed the
// form without one.
using FormPresenter = std::function<void(std::function<void(Decision)> chosen)>;

struct DesktopConsentConfig {
  std::filesystem::path decisionFile;  // empty: the app data folder's kDecisionFile
  std::string region = "auto";
  std::string localeTerritory;  // empty: from LC_ALL, LC_MESSAGES or LANG
  std::string deviceHashedId;   // empty: hashedDeviceId()
  FormPresenter presenter;      // none: no form is available
};

// True for the countries where consent is asked: the EEA, the United Kingdom and Switzerland.
bool inConsentRegion(std::string_view countryCode);
// "de_DE.UTF-8" -> "DE"; empty when the locale names no territory.
std::string territoryOfLocale(std::string_view locale);
// This machine's id for test-device lists: MD5 of /etc/machine-id, 32 lower-case hex digits.
std::string hashedDeviceId();

class DesktopConsent : public ConsentModule {
 public:
  explicit DesktopConsent(DesktopConsentConfig config = {});

  void requestInfoUpdate(const RequestParameters& parameters, ErrorCallback done) override;
  bool isFormAvailable() const override { return static_cast<bool>(config_.presenter); }
  void loadForm(FormCallback done) override;
  ConsentStatus status() const override { return status_; }
  Decision decision() const override { return decision_; }
  void showPrivacyOptionsForm(ErrorCallback dismissed) override;

  void setPresenter(FormPresenter presenter) { config_.presenter = std::move(presenter); }

 private:
  class Form;
  bool regionRequiresConsent(const RequestParameters& parameters) const;
  void loadDecision();
  void choose(Decision decision);

  DesktopConsentConfig config_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  Decision decision_ = Decision::None;
  bool loaded_ = false;
};

}  // namespace mb::sdk::consent
