/*
 * Builds the policy popup: a title, a message with a coloured span, a link button and an agree
 * button. Both buttons forward their clicks to the PopupPolicy component on the popup's root, and
 * the popup is returned inactive.
 */
#include "scenes/loading/loading_popups.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"
#include "startup/popup_policy.h"

namespace mb::scenes {

engine::SceneObject& buildPolicyPopup(engine::SceneObject& canvas) {
  auto parts = popup(canvas, "PopupPolicy", {940, 1000}, theme::dim, theme::card, theme::popupCorner);
  auto& policy = parts.popup.add<PopupPolicy>();
  auto& panel = parts.panel.object();

  localized(label(panel, "Title", {840, 120}, {0, 370}, {theme::titleSize, theme::ink, true})).setKey("policy_title");
  auto& message = richLabel(panel, "Message", {820, 360}, {0, 120}, {theme::bodySize, theme::muted, false});
  localized(message).setKey("policy_message");
  // The colouring looks for a LocalizationRichText on the same object, which is why the message is
  // a rich label and is localized first.
  message.object().add<ColorMarkupOnShow>(theme::linkHex);

  auto link = button(panel, "PolicyLinkBtn", {700, 120}, {0, -190}, theme::chip, {44, theme::ink, false}, 60);
  localized(link.caption).setKey("policy_link");
  link.button.addClickListener([&policy] { policy.OnPolicyLinkBtnClick(); });

  auto agree = primaryButton(panel, "IAgreeBtn", {560, 140}, {0, -350});
  localized(agree.caption).setKey("policy_agree");
  agree.button.addClickListener([&policy] { policy.OnIAgreeBtnClick(); });
  return parts.popup;
}

}  // namespace mb::scenes
