// Deployment settings: a flat JSON object of text values (ad unit ids, the support address, pages...)
// read from the built-in resources, with overrides from the command line (--set key=value).
// Overrides win over the file whatever the order of loading. Values of secret keys (see isSecretKey) are
// never written to the log.
//
// Threading: set up on the main thread at start; read-only afterwards, from any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/store/result.h"

namespace mb::store {

// True when the key names a secret: it contains "key", "token" or "secret", in any case.
bool isSecretKey(std::string_view key);

class Settings {
 public:
  // Replaces the values read before. Members that are not texts are skipped with a warning.
  [[nodiscard]] Status loadJson(std::string_view text);

  std::string get(std::string_view key, std::string_view def = "") const;
  // The value read as a positive decimal number; def (with a warning) when it is absent or not one.
  double getPositive(std::string_view key, double def) const;
  bool has(std::string_view key) const;

  void override(std::string_view key, std::string_view value);
  // "key=value", as given to --set; the value may hold further "=".
  [[nodiscard]] Status overrideFrom(std::string_view assignment);

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::map<std::string, std::string, std::less<>> overrides_;
};

// The process-wide settings: the ones installed with useSettings (not owned; returns those it
// replaced; null goes back), else a fallback that starts empty.
Settings& settings();
Settings* useSettings(Settings* settings);

}  // namespace mb::store
