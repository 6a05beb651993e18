// Reporting services that keep what they are told, for tests. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/sdk/event_sinks.h"

namespace mb::sdk {

// Shared by the analytics and app event recorders. Analytics fills only the first two members, so
// valueToSum stays 0 there.
struct RecordedEvent {
  std::string name;
  Params params;
  float valueToSum = 0;  // app events only
};

// Events are copied in call order, so a test can compare them after the caller's arguments are
// gone.
class RecordingAnalytics final : public Analytics {
 public:
  void logEvent(const std::string& name, const Params& params) override { events.push_back({name, params}); }
  std::vector<RecordedEvent> events;
};

class RecordingAttribution final : public Attribution {
 public:
  void initialize(const std::string& appToken, bool production) override {
    token = appToken;
    // The parameter hides the member of the same name; without this-> it would be assigned to
    // itself.
    this->production = production;
  }
  void trackAdRevenue(const AdRevenue& record) override { records.push_back(record); }
  std::string token;
  bool production = false;
  std::vector<AdRevenue> records;
};

class RecordingAppEvents final : public AppEvents {
 public:
  void initialize() override { initialized = true; }
  // Doesn't check initialized: events logged before initialize() are kept as well.
  void logEvent(const std::string& name, float valueToSum, const Params& params) override {
    events.push_back({name, params, valueToSum});
  }
  bool initialized = false;
  std::vector<RecordedEvent> events;
};

class RecordingCrashReporter final : public CrashReporter {
 public:
  void recordException(const std::string& type, const std::string& message) override {
    // Joined into one text: type "IoError" with message "disk full" is kept as "IoError: disk
    // full".
    exceptions.push_back(type + ": " + message);
  }
  void log(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> exceptions;
  std::vector<std::string> lines;
};

}  // namespace mb::sdk
