// PopupConsent: the consent form of the desktop's consent module, in the app's own UI. Its buttons
// answer consent, do not consent, or close without a choice; any of them removes the form and hands the
// answer on. The form sits on a canvas of its own above every scene and survives scene changes, so an
// answer given after the loading scene is gone still counts. Main thread only.
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/sdk/consent/consent.h"

namespace mb {

class PopupConsent : public engine::Component {
 public:
  std::function<void(sdk::consent::Decision)> chosen;

  void OnConsentBtnClick() { Answer(sdk::consent::Decision::Consented); }
  void OnDoNotConsentBtnClick() { Answer(sdk::consent::Decision::Refused); }
  void OnCloseBtnClick() { Answer(sdk::consent::Decision::None); }

 private:
  void Answer(sdk::consent::Decision decision);
};

}  // namespace mb
