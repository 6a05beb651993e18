// The phone backend: every call forwards to the PhoneBridge it was made over (which must outlive it).
// Folders open through intents there, so openFolder is refused. Main thread only.
#pragma once

#include <memory>

#include "platform/os/backend.h"

namespace mb::os {

std::unique_ptr<Backend> makePhoneBackend(PhoneBridge& bridge);

}  // namespace mb::os
