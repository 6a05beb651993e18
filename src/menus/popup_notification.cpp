/*
 * Fills the notice and keeps the copy button, its caption and the close button's place in step
 * with the offered text. ShowNoti starts each notice with no offer, so OfferCopy has to be called
 * after it. Closing swaps the ad banners back before the popup is hidden.
 */
#include "menus/popup_notification.h"

#include "ads/advertisement_manager.h"
#include "ads/app_banner_ad_managers.h"
#include "platform/engine/object.h"
#include "platform/os/os.h"
#include "platform/store/log.h"

namespace mb {

void PopupNotification::ShowNoti(const std::string& title, const std::string& message) {
  if (TitleTxt) TitleTxt->setText(title);
  if (MessageTxt) MessageTxt->setText(message);
  OfferCopy("");
}

void PopupNotification::OfferCopy(const std::string& text) {
  copyText = text;
  // An earlier copy may have left the caption at "button_copied", so each offer resets it.
  if (CopyCaption) CopyCaption->setKey("button_copy");
  if (CopyBtn) CopyBtn->setActive(!text.empty());
  if (CloseBtn) CloseBtn->rect().position = text.empty() ? closeAlone : closeBesideCopy;
}

void PopupNotification::OnCopyBtnClick() {
  store::Status copied = os::copyText(copyText);
  if (!copied) {
    log::warning("cannot copy " + copyText + ": " + copied.error());
    // The caption stays as it was, so a failed copy is not reported as done and can be tried
    // again.
    return;
  }
  if (CopyCaption) CopyCaption->setKey("button_copied");
}

void PopupNotification::OnCloseBtnClick() {
  AdvertisementManager::Instance().ShowBanner();
  AppBannerRectangleAdManager::Instance().HideBannerRectangle();
  object().setActive(false);
}

}  // namespace mb
