#include "startup/popup_policy.h"

#include "platform/engine/object.h"
#include "platform/os/os.h"
#include "platform/store/log.h"
#include "platform/store/settings.h"
#include "startup/loading_scene.h"

namespace mb {

void PopupPolicy::OnIAgreeBtnClick() {
  if (LoadingScene::Instance) LoadingScene::Instance->ActiveLanguage();
  object().setActive(false);
}

void PopupPolicy::OnPolicyLinkBtnClick() {
  std::string url = store::settings().get("policy_page_url");
  if (url.empty()) return;
  store::Status opened = os::onPhone() ? os::phone()->openUrl(url) : os::launchDetached({"xdg-open", url});
  if (!opened) log::warning("cannot open the policy page: " + opened.error());
}

}  // namespace mb
