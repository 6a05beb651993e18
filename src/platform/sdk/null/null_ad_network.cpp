/*
 * Answers each load and show with a posted failure, so callers run their usual no-ad path.
 */
#include "platform/sdk/null/null_ad_network.h"

namespace mb::sdk {

void NullAdNetwork::initialize(std::function<void()> done) {
  if (done) post_(std::move(done));
}

void NullAdNetwork::setEvents(AdFormat format, AdEvents e) { events(format) = std::move(e); }

void NullAdNetwork::load(AdFormat format, const std::string&, const Extras&) {
  // The handler is copied now, so a later setEvents does not change who hears of this failure.
  if (auto failed = events(format).loadFailed) post_([failed] { failed("no fill"); });
}

void NullAdNetwork::show(AdFormat format) {
  if (auto failed = events(format).displayFailed) post_([failed] { failed("no ad loaded"); });
}

}  // namespace mb::sdk
