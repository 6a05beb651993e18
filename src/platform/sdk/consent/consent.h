// The consent module: whether the law asks this user for consent to personal data use, the consent form,
// and the user's decision. Backends: the desktop one (desktop_consent.h: region setting, our own form,
// the decision in its own file) and scripted fakes in tests. Installed with core's service scope by the
// program (and tests); until one is installed the status stays unknown and no form is available.
//
// Threading: main thread only; callbacks run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mb::sdk::consent {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
// What the user chose on the form. Obtained status comes with either choice.
enum class Decision { None, Consented, Refused };
enum class DebugGeography { Disabled, EEA, NotEEA };

// The debug geography applies only on the listed test devices (hashed ids, 32 hex digits).
struct DebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct RequestParameters {
  DebugSettings debugSettings;
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  std::string message;
};

using ErrorCallback = std::function<void(std::optional<FormError>)>;

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // `dismissed` runs once the form closes: with an error when it could not be shown.
  virtual void show(ErrorCallback dismissed) = 0;
};

using FormCallback = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

class ConsentModule {
 public:
  virtual ~ConsentModule() = default;
  virtual void requestInfoUpdate(const RequestParameters& parameters, ErrorCallback done) = 0;
  virtual bool isFormAvailable() const = 0;
  virtual void loadForm(FormCallback done) = 0;
  virtual ConsentStatus status() const = 0;
  virtual Decision decision() const = 0;
  // The form again, from the privacy entry of the settings, whatever the status: the user may change
  // the choice.
  virtual void showPrivacyOptionsForm(ErrorCallback dismissed) = 0;
};

ConsentModule& module();
// The hook of core's service scope: puts `installed` in use (null: none) and returns the one it
// replaced; an installed module must outlive its installation.
ConsentModule* useModule(ConsentModule* installed);

// The gate of the analytics and attribution sinks: true when the user consented, or made no choice where
// consent is not required. Until the status is known, and where consent is refused, records carry nothing personal:
// no device, install or advertising id, no user properties; event names, amounts, currencies and ad
// formats are not personal and are kept.
bool personalDataAllowed();

const char* toString(ConsentStatus status);
const char* toString(Decision decision);

}  // namespace mb::sdk::consent
