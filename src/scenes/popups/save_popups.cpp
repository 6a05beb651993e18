/*
 * Builds the save, toast and ringtone popups and the objects that play sound. The popup builders
 * follow one path: the common frame first, then the popup's component on it, then labels and
 * buttons whose listeners call back into that component. The component has to exist before the
 * buttons, because the listeners capture it by reference. Parts that change after the build are
 * handed to the component as pointers, and those that must not show at first, such as the "done"
 * marks, are switched off here. The sound player is the one object that a repeated build reuses
 * instead of creating again.
 */
#include "scenes/popups/save_popups.h"

#include "platform/store/resources.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"

namespace mb::scenes {

namespace {

constexpr const char* kClickSound = "Sound/click";
constexpr Vec2 kChoiceSize{680, 140};
// The "AD" tag sits on the top-right corner of a choice.
constexpr Vec2 kBadgeAt{kChoiceSize.x / 2 - 70, kChoiceSize.y / 2 - 8};
// Two of these fit side by side in the 860 wide action area: centred at -200 and 200 they span
// -390 to -10 and 10 to 390, which leaves a gap of 20 between them.
constexpr Vec2 kActionSize{380, 120};
constexpr const char* kPriceHex = "7A2E00";

LabelStyle titleStyle() { return {theme::titleSize, theme::ink, true}; }
LabelStyle bodyStyle() { return {theme::bodySize, theme::muted}; }
LabelStyle buttonStyle() { return {theme::buttonTextSize, theme::ink, true}; }
LabelStyle actionStyle() { return {44, theme::ink, true}; }

// A button whose caption comes from a text key. The corner radius is half the height, so the ends
// are fully round at any size: a choice 140 high gets 70, an action 120 high gets 60. `onClick` is
// moved into the listener, so whatever it captures must outlive the button.
template <class Handler>
ButtonParts keyedButton(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position, Color fill,
                        const LabelStyle& style, const char* key, Handler onClick) {
  ButtonParts parts = button(parent, std::move(name), size, position, fill, style, size.y / 2);
  localized(parts.caption).setKey(key);
  parts.button.addClickListener(std::move(onClick));
  return parts;
}

// The coin choice: its price in parentheses is shown in the coin colour.
template <class Handler>
engine::SceneObject& coinChoice(engine::SceneObject& parent, Handler onClick) {
  // Put together from a panel and a button instead of through keyedButton, because the price
  // colour needs a rich caption that can take markup. The radius is again half the height, to
  // match the ad choice below it.
  ui::Image& background = panel(parent, "downloadCoin", kChoiceSize, {0, 10}, theme::accent, kChoiceSize.y / 2);
  ui::Button& button = background.object().add<ui::Button>();
  // 620 by 120 inside the 680 by 140 choice: 30 free on each side keeps long translations away
  // from the round ends.
  Vec2 captionSize{kChoiceSize.x - 60, kChoiceSize.y - 20};
  ui::RichLabel& caption = richLabel(background.object(), "Text", captionSize, {}, buttonStyle());
  localized(caption).setKey("save_with_coins");
  caption.object().add<ColorMarkupOnShow>(kPriceHex);
  button.addClickListener(std::move(onClick));
  return background.object();
}


}  // namespace

PopupSave& buildPopupSave(engine::SceneObject& canvas) {
  PopupParts parts = popup(canvas, "PopupSave", {940, 1000}, theme::dim, theme::card, theme::popupCorner);
  PopupSave& save = parts.popup.add<PopupSave>();
  engine::SceneObject& panel = parts.panel.object();
  localized(label(panel, "Title", {840, 120}, {0, 380}, titleStyle())).setKey("save_title");
  localized(label(panel, "Message", {820, 240}, {0, 200}, bodyStyle())).setKey("save_message");
  save.downloadCoin = &coinChoice(panel, [&save] { save.OnSaveSoundBtn(); });
  auto ads = keyedButton(panel, "downloadAds", kChoiceSize, {0, -170}, theme::chip, buttonStyle(), "save_with_ad",
                         [&save] { save.OnSaveSoundAsAdsBtn(); });
  // kBadgeAt works out to (340 - 70, 70 - 8) = (270, 62) from the centre of the choice. It is
  // derived from kChoiceSize, so it fits buttons of that size and no others.
  adBadge(ads.background.object(), kBadgeAt);
  save.downloadAds = &ads.button.object();
  keyedButton(panel, "CloseBtn", {420, 120}, {0, -380}, theme::track, {theme::bodySize, theme::softText, true},
              "button_close", [&save] { save.OnCloseBtnClick(); });
  return save;
}

PopupToast& buildPopupToast(engine::SceneObject& canvas) {
  PopupParts parts = popup(canvas, "PopupToast", {940, 1200}, theme::dim, theme::card, theme::popupCorner);
  PopupToast& toast = parts.popup.add<PopupToast>();
  engine::SceneObject& panel = parts.panel.object();
  // The component keeps this label because the title can change after the build; the key set next
  // is just the text it starts with.
  toast.TitleTxt = &richLabel(panel, "TitleTxt", {840, 120}, {0, 480}, titleStyle());
  localized(*toast.TitleTxt).setKey("toast_saved");
  localized(label(panel, "SavedTo", {820, 70}, {0, 370}, bodyStyle())).setKey("toast_saved_to");
  toast.PathTxt = &richLabel(panel, "PathTxt", {820, 150}, {0, 270}, {38, theme::ink});
  // A folder path can be wider than the label's 820, so it wraps into the 150 high box instead of
  // running off the card.
  toast.PathTxt->setWrap(true);

  // One parent for the five actions, so that the toast can show or hide them together through
  // FunBtnObj. Their positions count from this node's centre, which lies at -60 on the panel: y
  // 190 here is 130 there.
  engine::SceneObject& actions = node(panel, "FunBtnObj", {860, 560}, {0, -60});
  toast.FunBtnObj = &actions;
  keyedButton(actions, "OpenFolderBtn", kActionSize, {-200, 190}, theme::accent, actionStyle(), "toast_open_folder",
              [&toast] { toast.OnOpenFolderBtnClick(); });
  keyedButton(actions, "ShareBtn", kActionSize, {200, 190}, theme::accent, actionStyle(), "toast_share",
              [&toast] { toast.OnShareBtnClick(); });
  keyedButton(actions, "SetRingtone", kActionSize, {-200, 40}, theme::chip, actionStyle(), "set_ringtone",
              [&toast] { toast.OnSetRingtoneBtnClick(); });
  keyedButton(actions, "SetSMSSound", kActionSize, {200, 40}, theme::chip, actionStyle(), "set_notification",
              [&toast] { toast.OnSetSMSSoundBtnClick(); });
  keyedButton(actions, "SetAlarm", kActionSize, {0, -110}, theme::chip, actionStyle(), "set_alarm",
              [&toast] { toast.OnSetAlarmBtnClick(); });

  // A child of the panel and not of the action node, so hiding the actions does not hide this mark
  // with them.
  ui::Label& done = label(panel, "Completed", {600, 100}, {0, -380}, {56, theme::accentDeep, true});
  localized(done).setKey("ringtone_done");
  toast.Completed = &done.object();
  toast.Completed->setActive(false);
  keyedButton(panel, "CloseBtn", {420, 120}, {0, -500}, theme::track, {theme::bodySize, theme::softText, true},
              "button_close", [&toast] { toast.OnCloseBtnClick(); });
  return toast;
}

PopupSetRingTone& buildPopupSetRingTone(engine::SceneObject& canvas) {
  PopupParts parts = popup(canvas, "PopupSetRingTone", {940, 1260}, theme::dim, theme::card, theme::popupCorner);
  PopupSetRingTone& ringTone = parts.popup.add<PopupSetRingTone>();
  engine::SceneObject& panel = parts.panel.object();
  localized(label(panel, "Title", {840, 120}, {0, 510}, titleStyle())).setKey("ringtone_title");
  localized(label(panel, "Message", {820, 200}, {0, 350}, bodyStyle())).setKey("ringtone_message");

  auto ringtone = keyedButton(panel, "SetRingtoneBtn", kChoiceSize, {0, 170}, theme::accent, buttonStyle(),
                              "set_ringtone", [&ringTone] { ringTone.OnSetRingtoneBtnClick(); });
  auto sms = keyedButton(panel, "SetSMSSoundBtn", kChoiceSize, {0, 10}, theme::chip, buttonStyle(), "set_notification",
                         [&ringTone] { ringTone.OnSetSMSSoundBtnClick(); });
  auto alarm = keyedButton(panel, "SetAlarmBtn", kChoiceSize, {0, -150}, theme::chip, buttonStyle(), "set_alarm",
                           [&ringTone] { ringTone.OnSetAlarmBtnClick(); });
  // Two entries, ringtone first and alarm second, since the notification choice carries no tag.
  // The indexes therefore differ from setButtons below: alarm is 1 here and 2 there.
  ringTone.iconAds = {&adBadge(ringtone.background.object(), kBadgeAt).object(),
                      &adBadge(alarm.background.object(), kBadgeAt).object()};
  // Ringtone, notification, alarm, from the top of the popup down. Keep this order when adding a
  // button, as an index is all that tells them apart here.
  ringTone.setButtons = {&ringtone.button, &sms.button, &alarm.button};

  ui::Label& done = label(panel, "Completed", {600, 80}, {0, -260}, {56, theme::accentDeep, true});
  localized(done).setKey("ringtone_done");
  ringTone.Completed = &done.object();
  ringTone.Completed->setActive(false);
  ui::Label& status = label(panel, "StatusTxt", {840, 110}, {0, -350}, bodyStyle());
  status.setWrap(true);
  // Localized without a key: which message applies is not known at build time, so the label also
  // starts hidden.
  localized(status);
  ringTone.StatusTxt = &status;
  status.object().setActive(false);
  auto restore = keyedButton(panel, "RestoreBtn", {520, 100}, {0, -440}, theme::chip,
                             {theme::bodySize - 6, theme::ink, true}, "ringtone_restore",
                             [&ringTone] { ringTone.OnRestoreBtnClick(); });
  // The background object is kept, so switching it off takes the whole button away and not just
  // its caption.
  ringTone.RestoreBtn = &restore.background.object();
  ringTone.RestoreBtn->setActive(false);
  keyedButton(panel, "CloseBtn", {420, 110}, {0, -550}, theme::track, {theme::bodySize, theme::softText, true},
              "button_close", [&ringTone] { ringTone.OnCloseBtnClick(); });
  return ringTone;
}

GameManage& buildSoundPlayer(engine::Engine& engine) {
  // The player outlives a scene load, so a later build of the scene ends here and leaves `engine`
  // unused.
  if (GameManage* existing = GameManage::instance()) return *existing;
  return engine.create("GameManage").add<GameManage>();
}

btnSoundEffect& buildInterfaceSounds(engine::SceneObject& parent) {
  // The new object hangs under `parent` and so goes when that goes, unlike the sound player above.
  // Source and effect component share it, which keeps the audioSource pointer valid for the
  // component's whole life.
  engine::SceneObject& object = engine::Engine::current().create("SoundEffect", &parent);
  AudioSource& source = object.add<AudioSource>();
  btnSoundEffect& sounds = object.add<btnSoundEffect>();
  sounds.audioSource = &source;
  sounds.clip = store::resources().loadPinned<audio::Clip>(kClickSound);
  return sounds;
}

}  // namespace mb::scenes
