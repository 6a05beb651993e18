/*
 * Works out whether the user must be asked for consent, has the app's presenter ask, and keeps the
 * answer in a JSON file. requestInfoUpdate reads the kept decision and falls back to the region
 * rules only when there is none. A form's answer goes through choose, which updates memory and
 * then the file. requestInfoUpdate or showPrivacyOptionsForm has to run before a choice arrives,
 * since loadDecision fills in the default file path that choose writes to.
 */
#include "platform/sdk/consent/desktop_consent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <openssl/evp.h>

#include "platform/store/files.h"
#include "platform/store/json.h"
#include "platform/store/log.h"

namespace mb::sdk::consent {

namespace {

// The EEA (the EU's 27, Iceland, Liechtenstein, Norway), the United Kingdom and Switzerland.
constexpr std::array<std::string_view, 32> kConsentRegion = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV",
    "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast matters: std::toupper is undefined for negative values, which a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string userLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable that is set but empty counts as unset, and the next one is tried.
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  return "";
}

// These words must match toString(Decision), which choose writes. Any other text means no
// decision, so the region rules apply again.
Decision decisionFromText(std::string_view text) {
  if (text == "consented") return Decision::Consented;
  if (text == "refused") return Decision::Refused;
  return Decision::None;
}

}  // namespace

bool inConsentRegion(std::string_view countryCode) {
  const std::string code = upper(countryCode);
  return std::find(kConsentRegion.begin(), kConsentRegion.end(), code) != kConsentRegion.end();
}

// "de_DE.UTF-8" leaves "DE.UTF-8" after the underscore, then "DE" once cut at the dot. "C.UTF-8"
// has no underscore and "es_419" leaves three characters, so both give an empty string.
std::string territoryOfLocale(std::string_view locale) {
  auto underscore = locale.find('_');
  if (underscore == std::string_view::npos) return "";
  std::string_view rest = locale.substr(underscore + 1);
  rest = rest.substr(0, rest.find_first_of(".@"));
  return rest.size() == 2 ? upper(rest) : "";
}

std::string hashedDeviceId() {
  auto id = store::files::readText("/etc/machine-id");
  // Trailing whitespace, such as the file's final newline, is dropped so that it doesn't change
  // the hash.
  std::string machine = id ? *id : "";
  while (!machine.empty() && std::isspace(static_cast<unsigned char>(machine.back()))) machine.pop_back();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!EVP_Digest(machine.data(), machine.size(), digest, &length, EVP_md5(), nullptr)) return "";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first, so byte 0x3f becomes "3f"; MD5's 16 bytes give 32 digits.
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

// The form of our own UI: showing it hands the presenter a callback for the user's choice.
class DesktopConsent::Form : public ConsentForm {
 public:
  // Holds a plain reference, so the module must outlive its forms and any answer still pending.
  explicit Form(DesktopConsent& owner) : owner_(owner) {}
  void show(ErrorCallback dismissed) override {
    if (!owner_.config_.presenter) {
      if (dismissed) dismissed(FormError{"no consent form can be shown"});
      return;
    }
    // Captures the owner rather than this, because the form may be gone by the time the user
    // answers; showPrivacyOptionsForm uses a temporary one.
    owner_.config_.presenter([&owner = owner_, dismissed = std::move(dismissed)](Decision chosen) {
      // The choice is stored before dismissed runs, so the callback already sees the new status.
      // Closing without a choice changes nothing and is not an error.
      if (chosen != Decision::None) owner.choose(chosen);
      if (dismissed) dismissed(std::nullopt);
    });
  }

 private:
  DesktopConsent& owner_;
};

DesktopConsent::DesktopConsent(DesktopConsentConfig config) : config_(std::move(config)) {}

// The debug geography wins on a listed device, then the region setting, then the locale. An empty
// territory matches no country and so counts as outside the region.
bool DesktopConsent::regionRequiresConsent(const RequestParameters& parameters) const {
  const DebugSettings& debug = parameters.debugSettings;
  const std::string device = config_.deviceHashedId.empty() ? hashedDeviceId() : config_.deviceHashedId;
  const auto& ids = debug.testDeviceHashedIds;
  if (debug.geography != DebugGeography::Disabled && std::find(ids.begin(), ids.end(), device) != ids.end())
    return debug.geography == DebugGeography::EEA;
  const std::string region = upper(config_.region);
  if (region == "EEA") return true;
  if (region == "OTHER") return false;
  if (region == "AUTO" || region.empty())
    return inConsentRegion(config_.localeTerritory.empty() ? territoryOfLocale(userLocale()) : config_.localeTerritory);
  return inConsentRegion(region);
}

void DesktopConsent::loadDecision() {
  if (loaded_) return;
  // Set before reading, so the file is tried once per module even when it is missing or
  // unreadable.
  loaded_ = true;
  if (config_.decisionFile.empty()) config_.decisionFile = store::files::dataPath(kDecisionFile);
  if (!store::files::exists(config_.decisionFile)) return;
  auto text = store::files::readText(config_.decisionFile);
  // A read error is wrapped as a parse result, so one branch below handles both failures.
  auto json = text ? store::Json::parse(*text) : store::Result<store::Json>(store::Error{text.error()});
  if (!json) {
    log::error("consent decision unreadable (" + json.error() + "): the user is asked again");
    return;
  }
  decision_ = decisionFromText(json->getString("decision"));
}

void DesktopConsent::requestInfoUpdate(const RequestParameters& parameters, ErrorCallback done) {
  loadDecision();
  if (decision_ != Decision::None)
    status_ = ConsentStatus::Obtained;
  else
    status_ = regionRequiresConsent(parameters) ? ConsentStatus::Required : ConsentStatus::NotRequired;
  log::info(std::string("consent ") + toString(status_));
  if (done) done(std::nullopt);
}

void DesktopConsent::loadForm(FormCallback done) {
  if (!done) return;
  if (!isFormAvailable()) {
    done(nullptr, FormError{"no consent form is available"});
    return;
  }
  done(std::make_shared<Form>(*this), std::nullopt);
}

void DesktopConsent::showPrivacyOptionsForm(ErrorCallback dismissed) {
  loadDecision();
  Form(*this).show(std::move(dismissed));
}

// Memory changes first: if the write fails, the choice still holds for this run and the failure is
// only logged.
void DesktopConsent::choose(Decision decision) {
  decision_ = decision;
  status_ = ConsentStatus::Obtained;
  store::Json record = store::Json::object();
  record.set("decision", toString(decision));
  if (auto st = store::files::createDirectories(config_.decisionFile.parent_path()); !st)
    log::error("consent decision not kept: " + st.error());
  else if (auto saved = store::files::replaceAtomically(config_.decisionFile, record.dump(2) + "\n"); !saved)
    log::error("consent decision not kept: " + saved.error());
  log::info(std::string("consent decision: ") + toString(decision));
}

}  // namespace mb::sdk::consent
