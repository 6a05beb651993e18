#include "platform/sdk/jsonl/jsonl_sinks.h"

namespace mb::sdk {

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
  log_.append(record);
}

void JsonlAttribution::initialize(const std::string& appToken, bool production) {
  auto record = store::Json::object();
  record.set("event", "initialize");
  record.set("environment", production ? "production" : "sandbox");
  record.set("has_app_token", !appToken.empty());
  log_.append(record);
}

void JsonlAttribution::trackAdRevenue(const AdRevenue& r) {
  auto record = store::Json::object();
  record.set("event", "ad_revenue");
  record.set("source", r.source);
  record.set("revenue", r.revenue);
  record.set("currency", r.currency);
  if (r.network) record.set("network", *r.network);
  if (r.unit) record.set("unit", *r.unit);
  if (r.placement) record.set("placement", *r.placement);
  if (!r.callbackParameters.empty()) {
    auto params = store::Json::object();
    for (const auto& [key, value] : r.callbackParameters) params.set(key, value);
    record.set("callback_parameters", params);
  }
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
