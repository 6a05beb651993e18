/*
 * Puts the consent question on a canvas of its own and leaves it open on return. The buttons do no
 * work themselves: each calls a handler on the one PopupConsent component, which holds the
 * callback moved into it, so the answer arrives through that callback and not through the returned
 * reference.
 */
#include "scenes/popups/consent_form.h"

#include "platform/ui/canvas.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"

namespace mb::scenes {

PopupConsent& showConsentForm(engine::Engine& engine, std::function<void(sdk::consent::Decision)> chosen) {
  engine::SceneObject& canvasObject = engine.create("ConsentCanvas");
  engine.keepAcrossLoads(canvasObject);
  canvasObject.add<ui::Canvas>().sortOrder = kConsentCanvasOrder;
  PopupParts parts = popup(canvasObject, "PopupConsent", {940, 1100}, theme::dim, theme::card, theme::popupCorner);
  PopupConsent& form = parts.popup.add<PopupConsent>();
  form.chosen = std::move(chosen);
  engine::SceneObject& body = parts.panel.object();

  localized(label(body, "Title", {840, 120}, {0, 420}, {theme::titleSize, theme::ink, true})).setKey("consent_title");
  ui::Label& message = label(body, "Message", {820, 420}, {0, 120}, {theme::bodySize, theme::muted, false});
  message.setWrap(true);
  localized(message).setKey("consent_message");

  ButtonParts consent = primaryButton(body, "ConsentBtn", {620, 140}, {0, -200});
  localized(consent.caption).setKey("consent_accept");
  // The listeners capture `form` by reference, so the component has to stay in place for as long
  // as the buttons can be pressed.
  consent.button.addClickListener([&form] { form.OnConsentBtnClick(); });
  ButtonParts refuse = button(body, "DoNotConsentBtn", {620, 130}, {0, -370}, theme::chip,
                              {theme::bodySize, theme::ink, true}, 65);
  localized(refuse.caption).setKey("consent_decline");
  refuse.button.addClickListener([&form] { form.OnDoNotConsentBtnClick(); });

  ButtonParts close = button(body, "CloseBtn", {90, 90}, {400, 480}, theme::track, {48, theme::softText, true}, 45);
  close.caption.setText("×");
  close.button.addClickListener([&form] { form.OnCloseBtnClick(); });

  // Activated last, when the callback and the three listeners are in place, so the form is never
  // on screen half wired.
  parts.popup.setActive(true);
  return form;
}

}  // namespace mb::scenes
