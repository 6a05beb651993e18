// PopupPolicy: the privacy-policy notice of the loading scene. No step of the start-up flow shows
// it; when shown, agreeing opens the language picker at once. Main thread only.
#pragma once

#include "platform/engine/component.h"

namespace mb {

class PopupPolicy : public engine::Component {
 public:
  void OnIAgreeBtnClick();
  // Opens the policy page (the deployment setting "policy_page_url") in the browser.
  void OnPolicyLinkBtnClick();
};

}  // namespace mb
