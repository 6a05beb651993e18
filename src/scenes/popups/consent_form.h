// The consent form of the desktop consent module: "ConsentCanvas", a canvas of its own drawn above every
// scene and kept across scene loads, holding "PopupConsent" (title, message, ConsentBtn, DoNotConsentBtn
// and a CloseBtn that closes without a choice). Main thread only.
#pragma once

#include <functional>

#include "ads/popup_consent.h"
#include "platform/engine/engine.h"

namespace mb::scenes {

inline constexpr int kConsentCanvasOrder = 100;

// Builds the form, shown at once; `chosen` gets the user's answer once, as the form goes.
PopupConsent& showConsentForm(engine::Engine& engine, std::function<void(sdk::consent::Decision)> chosen);

}  // namespace mb::scenes
