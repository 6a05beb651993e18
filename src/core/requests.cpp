// The accessors of the cross-subsystem interfaces: the implementation on offer, else the no-op defaults.
#include "core/notices.h"
#include "core/sound_requests.h"
#include "core/ui_sounds.h"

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

}  // namespace mb::core
