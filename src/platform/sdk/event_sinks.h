// The outside reporting services the app talks to: analytics events, ad-revenue attribution, app
// events and crash reports. Each base class is also the null backend: every call does nothing and
// nothing is sent. jsonl/ writes each to a JSON-lines log in the app data folder; fake/ records.
//
// Threading: main thread only.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mb::sdk {

// A named event parameter: a text or a number.
struct Param {
  std::string name;
  std::variant<std::string, double> value;
  friend bool operator==(const Param&, const Param&) = default;
};
using Params = std::vector<Param>;

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void logEvent(const std::string& /*name*/, const Params& /*params*/) {}
};

// One ad-revenue record for the attribution service.
struct AdRevenue {
  std::string source;
  double revenue = 0;
  std::string currency;
  std::optional<std::string> network;
  std::optional<std::string> unit;
  std::optional<std::string> placement;
  std::vector<std::pair<std::string, std::string>> callbackParameters;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  // The token identifies the app to the service; it is a secret and never written anywhere.
  virtual void initialize(const std::string& /*appToken*/, bool /*production*/) {}
  virtual void trackAdRevenue(const AdRevenue& /*record*/) {}
};

class AppEvents {
 public:
  virtual ~AppEvents() = default;
  virtual void initialize() {}
  virtual void logEvent(const std::string& /*name*/, float /*valueToSum*/, const Params& /*params*/) {}
};

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  virtual void recordException(const std::string& /*type*/, const std::string& /*message*/) {}
  virtual void log(const std::string& /*line*/) {}
};

}  // namespace mb::sdk
