/*
 * Turns reporting calls into JSON records, one log per service. Each method builds an object and
 * hands it to its EventLog, which adds the time, redacts and writes. Analytics and attribution
 * records pass through the consent check for the install id just before the append; app events and
 * crash records never carry the id.
 */
#include "platform/sdk/jsonl/jsonl_sinks.h"

#include <random>

#include "platform/sdk/consent/consent.h"
#include "platform/store/files.h"
#include "platform/store/log.h"

namespace mb::sdk {

namespace {

// Accepts exactly what newInstallId makes: 32 lowercase hex digits. Uppercase digits or a shorter
// text count as unreadable.
bool isInstallId(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string newInstallId() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  while (id.size() < 32) {
    // One draw supplies 32 bits, read as eight digits from the lowest four bits up, so four draws
    // fill the id. Bits ending in 0x1a2b add "b2a1" first.
    for (unsigned bits = device(), i = 0; i < 8; ++i, bits >>= 4) id += kHex[bits & 0xf];
  }
  return id;
}

}  // namespace

// Looks in memory, then in the file, and makes a new id only when neither has a valid one. The
// file is thus read at most once per object.
const std::string& InstallId::get() {
  if (!id_.empty()) return id_;
  if (auto text = store::files::readText(file_); text) {
    // The id is saved with a newline at its end, which must come off before the length check.
    std::string kept = *text;
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == ' ')) kept.pop_back();
    if (isInstallId(kept)) return id_ = kept;
    log::warning("install id in " + file_.string() + " unreadable; a new one is made");
  }
  id_ = newInstallId();
  // When the save fails, the id still serves this object for the rest of its life, but the next
  // start will not find it.
  if (auto st = store::files::replaceAtomically(file_, id_ + "\n"); !st) log::warning("install id not kept: " + st.error());
  return id_;
}

void addInstallIdIfAllowed(store::Json& record, InstallId& id) {
  // Consent is tested before get(), because get() itself creates the id and its file.
  if (consent::personalDataAllowed()) record.set("install_id", id.get());
}

// A parameter is written as a string or as a number; std::get throws if the value holds neither a
// string nor a double.
store::Json paramsJson(const Params& params) {
  auto out = store::Json::object();
  for (const auto& p : params) {
    if (auto* text = std::get_if<std::string>(&p.value))
      out.set(p.name, *text);
    else
      out.set(p.name, std::get<double>(p.value));
  }
  return out;
}

void JsonlAnalytics::logEvent(const std::string& name, const Params& params) {
  auto record = store::Json::object();
  record.set("event", name);
  record.set("params", paramsJson(params));
  addInstallIdIfAllowed(record, installId_);
  log_.append(record);
}

void JsonlAttribution::initialize(const std::string& appToken, bool production) {
  auto record = store::Json::object();
  record.set("event", "initialize");
  record.set("environment", production ? "production" : "sandbox");
  // Records only whether a token was given, never its text.
  record.set("has_app_token", !appToken.empty());
  addInstallIdIfAllowed(record, installId_);
  log_.append(record);
}

void JsonlAttribution::trackAdRevenue(const AdRevenue& r) {
  auto record = store::Json::object();
  record.set("event", "ad_revenue");
  record.set("source", r.source);
  record.set("revenue", r.revenue);
  record.set("currency", r.currency);
  // Optional details that are not set leave their member out instead of writing an empty one.
  if (r.network) record.set("network", *r.network);
  if (r.unit) record.set("unit", *r.unit);
  if (r.placement) record.set("placement", *r.placement);
  if (!r.callbackParameters.empty()) {
    auto params = store::Json::object();
    for (const auto& [key, value] : r.callbackParameters) params.set(key, value);
    record.set("callback_parameters", params);
  }
  addInstallIdIfAllowed(record, installId_);
  log_.append(record);
}

void JsonlAppEvents::initialize() {
  auto record = store::Json::object();
  record.set("event", "initialize");
  log_.append(record);
}

void JsonlAppEvents::logEvent(const std::string& name, float valueToSum, const Params& params) {
  auto record = store::Json::object();
  record.set("event", name);
  record.set("value_to_sum", valueToSum);
  record.set("params", paramsJson(params));
  log_.append(record);
}

void JsonlCrashReporter::recordException(const std::string& type, const std::string& message) {
  auto record = store::Json::object();
  record.set("exception", type);
  record.set("message", message);
  log_.append(record);
}

void JsonlCrashReporter::log(const std::string& line) {
  auto record = store::Json::object();
  record.set("log", line);
  log_.append(record);
}

}  // namespace mb::sdk
