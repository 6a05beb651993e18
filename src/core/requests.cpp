// The accessors of the cross-subsystem interfaces: the implementation on offer, else the no-op defaults.
#include "core/notices.h"
#include "core/sound_requests.h"
#include "core/ui_sounds.h"
#include "platform/net/reachability.h"
#include "platform/store/log.h"

namespace mb::core {

namespace {

template <class I>
I& offeredOrDefault() {
  static I defaults;
  I* offered = Provided<I>::current();
  return offered ? *offered : defaults;
}

}  // namespace

Notices& notices() { return offeredOrDefault<Notices>(); }
UiSounds& uiSounds() { return offeredOrDefault<UiSounds>(); }
SoundRequests& soundRequests() { return offeredOrDefault<SoundRequests>(); }

bool reachableOrNotice() {
  if (net::networkReachable()) return true;
  notices().ShowNoConnection();
  log::info("No internet");
  return false;
}

}  // namespace mb::core
