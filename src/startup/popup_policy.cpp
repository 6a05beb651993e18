/*
 * Agreeing hides the notice even when no loading scene is live to open the picker; the link does
 * nothing while its setting is empty.
 */
#include "startup/popup_policy.h"

#include "platform/engine/object.h"
#include "platform/os/url_opener.h"
#include "platform/store/settings.h"
#include "startup/loading_scene.h"

namespace mb {

void PopupPolicy::OnIAgreeBtnClick() {
  if (LoadingScene* loading = LoadingScene::Instance()) loading->ActiveLanguage();
  object().setActive(false);
}

void PopupPolicy::OnPolicyLinkBtnClick() {
  std::string url = store::settings().get("policy_page_url");
  if (!url.empty()) os::openUrl(url);
}

}  // namespace mb
