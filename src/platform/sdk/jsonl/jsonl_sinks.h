// The desktop reporting services: each writes what it is told to its own JSON-lines log in the app
// data folder (analytics.jsonl, attribution.jsonl, app_events.jsonl, crash_reports.jsonl). Nothing
// leaves the machine; the attribution token is never written. Analytics and attribution records carry
// the install id (what the real services tie a user's records together with) only while the consent
// module allows personal data; otherwise they keep the event, its amounts, currency and ad details only,
// and no id is ever made. Main thread only.
#pragma once

#include <filesystem>

#include "platform/sdk/event_sinks.h"
#include "platform/sdk/jsonl/event_log.h"

namespace mb::sdk {

store::Json paramsJson(const Params& params);

inline constexpr const char* kInstallIdFile = "install_id";

// This install's random id (32 hex digits), made on first use and kept in its file, written atomically.
class InstallId {
 public:
  explicit InstallId(std::filesystem::path file) : file_(std::move(file)) {}
  const std::string& get();

 private:
  std::filesystem::path file_;
  std::string id_;
};

// Adds "install_id" to `record` when personal data is allowed.
void addInstallIdIfAllowed(store::Json& record, InstallId& id);

class JsonlAnalytics final : public Analytics {
 public:
  explicit JsonlAnalytics(const std::filesystem::path& folder)
      : log_(folder / "analytics.jsonl"), installId_(folder / kInstallIdFile) {}
  void logEvent(const std::string& name, const Params& params) override;
  const EventLog& log() const { return log_; }

 private:
  EventLog log_;
  InstallId installId_;
};

class JsonlAttribution final : public Attribution {
 public:
  explicit JsonlAttribution(const std::filesystem::path& folder)
      : log_(folder / "attribution.jsonl"), installId_(folder / kInstallIdFile) {}
  void initialize(const std::string& appToken, bool production) override;
  void trackAdRevenue(const AdRevenue& record) override;

 private:
  EventLog log_;
  InstallId installId_;
};

class JsonlAppEvents final : public AppEvents {
 public:
  explicit JsonlAppEvents(const std::filesystem::path& folder) : log_(folder / "app_events.jsonl") {}
  void initialize() override;
  void logEvent(const std::string& name, float valueToSum, const Params& params) override;

 private:
  EventLog log_;
};

class JsonlCrashReporter final : public CrashReporter {
 public:
  explicit JsonlCrashReporter(const std::filesystem::path& folder) : log_(folder / "crash_reports.jsonl") {}
  void recordException(const std::string& type, const std::string& message) override;
  void log(const std::string& line) override;

 private:
  EventLog log_;
};

}  // namespace mb::sdk
