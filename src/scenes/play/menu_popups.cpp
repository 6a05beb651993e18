/*
 * Builds five popups: the notice, the daily bonus, the out-of-coin offer, the settings and the
 * rating. Each builder makes a popup frame, adds the controlling component to the popup object,
 * fills the panel, and stores in the component's fields the objects it will need later. Buttons
 * call back into that component through listeners that capture it by reference, so component and
 * buttons have to live together under one popup. Parts that depend on state, such as check marks,
 * the copy button or the countdown, are built hidden. The settings popup is driven by a table,
 * from which its rows, fields and handlers are derived.
 */
#include <algorithm>
#include <iterator>

#include "core/pref_keys.h"
#include "platform/store/prefs.h"
#include "platform/ui/layout.h"
#include "platform/ui/shine.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"
#include "scenes/play/play_scene_parts.h"

namespace mb::scenes {

namespace {

// Both arrays are indexed by day - 1, so day 7 reads 100 and "daily_day_7"; their entries have to
// stay in step. This code only prints the amounts on the chips.
constexpr int kDayCoins[7] = {10, 20, 30, 40, 50, 60, 100};
constexpr const char* kDayKeys[7] = {"daily_day_1", "daily_day_2", "daily_day_3", "daily_day_4",
                                     "daily_day_5", "daily_day_6", "daily_day_7"};
const Color kCoin = Color::rgb(0xffc107);
const Color kCoinEdge = Color::rgb(0xe09a00);
const Color kDayChip = Color::rgb(0xede4ff);
const Color kDaySeven = Color::rgb(0xffe27a);
const Color kDaySevenReached = Color::rgb(0xffc94a);
const Color kTitlePlain = Color::rgb(0xd8cdf0);
const Color kTitleActive = Color::rgb(0xffd400);
const Color kPastVeil = Color::rgb(0x2b1b4d, 0.55f);
const Color kCheckGreen = Color::rgb(0x34c759);

LabelStyle titleStyle() { return {theme::titleSize, theme::ink, true}; }
LabelStyle bodyStyle() { return {theme::bodySize, theme::muted}; }

// The close button at the foot of a popup's panel.
template <class Handler>
void closeButton(engine::SceneObject& body, float y, const char* key, Handler onClick) {
  // Only the height, the text key and the handler differ between popups. The handler's type is a
  // template parameter, so a lambda can be passed directly and is moved into the listener.
  ButtonParts close =
      button(body, "CloseBtn", {420, 120}, {0, y}, theme::track, {theme::bodySize, theme::softText, true}, 60);
  localized(close.caption).setKey(key);
  close.button.addClickListener(std::move(onClick));
}

// A coin: a gold disc with a darker rim and a bold "C".
ui::Image& coin(engine::SceneObject& parent, std::string name, float diameter, Vec2 position) {
  // The rim is the full disc and the root of the coin, so moving or hiding the returned image
  // takes the face and the mark along. The face is 82% of the diameter: a coin of 240 has a face
  // of about 197 and a rim of about 22 on each side.
  ui::Image& rim = circle(parent, std::move(name), diameter, position, kCoinEdge);
  circle(rim.object(), "Face", diameter * 0.82f, {}, kCoin).setInputFilter(ui::InputFilter::Ignore);
  label(rim.object(), "Mark", {diameter, diameter}, {0, 2}, {diameter * 0.5f, kCoinEdge, true}).setText("C");
  return rim;
}

// One day: a chip with the day's title on a pill (TitleImg), its coin and amount, the check mark of the
// claimed day, the overlay of past days and the shine of the claimable day.
DayButton& dayButton(engine::SceneObject& row, int day, Vec2 size) {
  // The day has to be from 1 to 7, since day - 1 indexes the amounts and the title keys without a
  // check.
  const bool last = day == 7;
  engine::SceneObject& chip = panel(row, "Day" + std::to_string(day), size, {}, last ? kDaySeven : kDayChip, 32).object();
  chip.add<ui::Button>();
  DayButton& button = chip.add<DayButton>();
  chip.add<ui::Shine>().setEnabled(false);
  // Only the colour is given; the first member stays at its default.
  button.Active = {{}, kTitleActive};
  // Positions are measured from the chip's centre. For a chip 250 high the pill's centre is at 125
  // - 40 = 85 and its top at 113, which leaves a margin of 12 at the top, equal to the margin at
  // each side.
  button.TitleImg = &panel(chip, "TitleImg", {size.x - 24, 56}, {0, size.y / 2 - 40}, kTitlePlain, 28);
  button.TitleImg->setInputFilter(ui::InputFilter::Ignore);
  localized(label(button.TitleImg->object(), "Title", {size.x - 30, 52}, {0, 0}, {38, theme::ink, true}))
      .setKey(kDayKeys[day - 1]);
  button.CoinImg = &coin(chip, "CoinImg", last ? 110 : 76, {0, 0}).object();
  button.CoinTxt =
      &label(chip, "CoinTxt", {size.x - 20, 56}, {0, -size.y / 2 + 36}, {40, theme::accentDeep, true});
  button.CoinTxt->setText(std::to_string(kDayCoins[day - 1]));

  // Built after the title, the coin and the amount, so the veil is drawn over all three. The green
  // check comes later still and stays on top of the veil.
  ui::Image& off = panel(chip, "OffBonus", size, {}, kPastVeil, 32);
  off.setInputFilter(ui::InputFilter::Ignore);
  label(off.object(), "Mark", {size.x, 100}, {0, 0}, {72, Color::rgb(0xffffff), true}).setText("\u2713");
  button.OffBonus = &off.object();
  // The centre is 34 in from the corner and the radius is 32, so the badge stays 2 inside the
  // chip's edges.
  ui::Image& check = circle(chip, "Checked", 64, {size.x / 2 - 34, size.y / 2 - 34}, kCheckGreen);
  check.setInputFilter(ui::InputFilter::Ignore);
  label(check.object(), "Mark", {64, 64}, {0, 2}, {44, Color::rgb(0xffffff), true}).setText("\u2713");
  button.Checked = &check.object();
  // A new chip shows neither mark; whoever fills in the bonus state turns them on through OffBonus
  // and Checked.
  off.object().setActive(false);
  check.object().setActive(false);
  return button;
}

// A row of the settings popup: its caption, and under it the reason the row is unavailable, hidden
// until there is one.
engine::SceneObject& settingRow(engine::SceneObject& body, const char* name, float y, float height,
                                float captionWidth, const char* key) {
  engine::SceneObject& row = node(body, std::string(name) + "Row", {820, height}, {0, y});
  // Keeps the caption's left edge at the row's left edge, -410, for every width: a width of 560
  // gives x -130, a width of 340 gives x -240.
  const float captionX = (captionWidth - 820) / 2;
  localized(label(row, "Caption", {captionWidth, 64}, {captionX, 16}, {52, theme::ink, true, ui::Alignment::Left}))
      .setKey(key);
  ui::Label& reason = label(row, "Reason", {captionWidth, 34}, {captionX, -height / 2 + 20},
                            {28, theme::muted, false, ui::Alignment::Left});
  // Adds the localising component without a key, since there is no reason to show yet. A key has
  // to be set before the label is made visible.
  localized(reason);
  reason.object().setActive(false);
  return row;
}

// A switch: a pill showing ON or OFF.
ui::Button& switchRow(engine::SceneObject& body, const char* name, float y, float height, const char* key) {
  engine::SceneObject& row = settingRow(body, name, y, height, 560, key);
  // The pill leaves 10 above and below it in a short row and stops growing at 100. A row of 80
  // gives a pill of 60 and, in the next lines, a text size of 36 instead of 44.
  const float pillHeight = std::min(100.f, height - 20);
  // The state shrinks with a short row, so CJK glyphs (taller than Latin ones) stay inside the pill.
  const LabelStyle caption{std::min(44.f, pillHeight * 0.6f), Color::rgb(0xffffff), true};
  // The pill is 220 wide around x = 300, so it ends at 410, the row's right edge, and starts 40
  // after the caption's box.
  ButtonParts pill = button(row, name, {220, pillHeight}, {300, 0}, theme::chip, caption, 50);
  pill.caption.object().setName("State");
  // A starting text only: every switch is built as ON, whatever the stored choice is, until its
  // state is updated.
  localized(pill.caption).setKey("settings_on");
  return pill.button;
}

// An entry row: a wide button naming the current choice, by its state key or by a text the code sets.
ui::Button& entryRow(engine::SceneObject& body, const char* name, float y, float height, const char* key,
                     const char* stateKey) {
  engine::SceneObject& row = settingRow(body, name, y, height, 380, key);
  ButtonParts entry =
      button(row, name, {400, std::min(100.f, height - 20)}, {200, 0}, theme::chip, {40, theme::ink, true}, 50);
  entry.caption.object().setName("State");
  // A choice row passes no state key, so its caption is not localised here and keeps the text that
  // the code sets.
  if (stateKey) localized(entry.caption).setKey(stateKey);
  return entry.button;
}

// A slider along the row's right half: a track, its fill and a round handle.
ui::Slider& sliderRow(engine::SceneObject& body, const char* name, float y, float height, const char* key) {
  engine::SceneObject& row = settingRow(body, name, y, height, 340, key);
  ui::Image& track = panel(row, name, {400, 36}, {190, 0}, theme::track, 18);
  // The slider sits on the track, and both the fill and the knob ignore input, so a press on
  // either of them is left to the track.
  ui::Slider& slider = track.object().add<ui::Slider>();
  engine::SceneObject& fill = stretched(track.object(), "Fill");
  fill.add<ui::Image>(theme::accent).setInputFilter(ui::InputFilter::Ignore);
  engine::SceneObject& handle = node(track.object(), "Handle", {64, 64});
  // Both anchors are the same point, the middle of the track's left end, so the handle keeps its
  // own size instead of stretching with the track.
  handle.rect().anchorMin = handle.rect().anchorMax = {0, 0.5f};
  circle(handle, "Knob", 64, {}, theme::ink).setInputFilter(ui::InputFilter::Ignore);
  slider.setFill(&fill);
  slider.setHandle(&handle);
  return slider;
}

}  // namespace

PopupNotification& buildNotice(engine::SceneObject& layer) {
  PopupParts parts = popup(layer, "PopupNotification", {900, 700}, theme::dim, theme::card, theme::popupCorner);
  PopupNotification& notice = parts.popup.add<PopupNotification>();
  engine::SceneObject& body = parts.panel.object();
  notice.TitleTxt = &label(body, "TitleTxt", {800, 120}, {0, 230}, titleStyle());
  notice.MessageTxt = &label(body, "MessageTxt", {800, 260}, {0, 30}, bodyStyle());
  notice.MessageTxt->setWrap(true);
  ButtonParts ok = primaryButton(body, "CloseBtn", {380, 140}, {0, -230});
  localized(ok.caption).setKey("button_ok");
  notice.CloseBtn = &ok.button.object();
  // The two places for the close button: centred when it is alone, or to the right when the copy
  // button is shown. At x -210 and 210, buttons 380 wide leave a gap of 40. The popup starts in
  // the first arrangement, with the copy button hidden.
  notice.closeAlone = {0, -230};
  notice.closeBesideCopy = {210, -230};
  ok.button.addClickListener([&notice] { notice.OnCloseBtnClick(); });
  ButtonParts copy =
      button(body, "CopyBtn", {380, 140}, {-210, -230}, theme::track, {theme::bodySize, theme::softText, true}, 70);
  // Keeps the localising component rather than the label, so the caption can be switched to
  // another key later.
  notice.CopyCaption = &localized(copy.caption);
  notice.CopyCaption->setKey("button_copy");
  copy.button.addClickListener([&notice] { notice.OnCopyBtnClick(); });
  notice.CopyBtn = &copy.button.object();
  notice.CopyBtn->setActive(false);
  return notice;
}

PopupDailyBonus& buildPopupDailyBonus(engine::SceneObject& layer) {
  PopupParts parts = popup(layer, "PopupDailyBonus", {980, 1240}, theme::dim, theme::card, theme::popupCorner);
  PopupDailyBonus& bonus = parts.popup.add<PopupDailyBonus>();
  engine::SceneObject& body = parts.panel.object();
  localized(label(body, "Title", {880, 120}, {0, 530}, titleStyle())).setKey("daily_bonus_title");
  localized(label(body, "Message", {860, 90}, {0, 440}, bodyStyle())).setKey("daily_bonus_message");

  // Days 1 to 6 in two rows of the grid; day 7 takes the two last cells of the second row.
  constexpr Vec2 kCell{204, 250};
  constexpr Vec2 kSpacing{28, 28};
  // Four cells and three gaps make 4 * 204 + 3 * 28 = 900, and two rows with one gap make 528, so
  // the grid fills its node exactly. The position of day 7 below relies on this.
  engine::SceneObject& days = node(body, "Bonus", {4 * kCell.x + 3 * kSpacing.x, 2 * kCell.y + kSpacing.y}, {0, 100});
  ui::GridLayout& grid = days.add<ui::GridLayout>();
  grid.cellSize = kCell;
  grid.spacing = kSpacing;
  grid.columns = 4;
  for (int day = 1; day <= 6; ++day) dayButton(days, day, kCell);
  // Two cells and the gap between them: 2 * 204 + 28 = 436 wide.
  engine::SceneObject& seventh = dayButton(days, 7, {2 * kCell.x + kSpacing.x, kCell.y}).object();
  // Without this the grid would treat day 7 as an ordinary child and put it into a single cell.
  seventh.add<ui::LayoutElement>().ignoreLayout = true;
  // Relative to the node's centre this is x 232 and y -139. The chip then spans x 14 to 450, from
  // the left edge of the third column to the right edge of the fourth.
  seventh.rect().position = {kCell.x + kSpacing.x, -(kCell.y + kSpacing.y) / 2};
  bonus.Bonus = &days;
  bonus.Day7Active = {{}, kDaySevenReached};

  // The countdown and the triple button below share the spot at y -300 and both start hidden, so
  // only one of them should be shown at a time.
  engine::SceneObject& next = node(body, "NextTimeObj", {820, 110}, {0, -300});
  localized(label(next, "Caption", {460, 100}, {-170, 0}, {44, theme::muted, true, ui::Alignment::Right}))
      .setKey("daily_bonus_next");
  bonus.NextTimeTxt = &label(next, "NextTimeTxt", {340, 100}, {230, 0}, {56, theme::ink, true, ui::Alignment::Left});
  bonus.NextTimeObj = &next;
  next.setActive(false);

  ButtonParts triple = primaryButton(body, "X3Coin", {560, 130}, {0, -300});
  localized(triple.caption).setKey("daily_bonus_x3");
  triple.button.addClickListener([&bonus] { bonus.OnX3CoinBtnClick(); });
  adBadge(triple.button.object(), {220, 52});
  bonus.X3Coin = &triple.button.object();
  bonus.X3Coin->setActive(false);

  closeButton(body, -500, "button_close", [&bonus] { bonus.OnCloseBtnClick(); });
  return bonus;
}

PopupOutOfCoin& buildPopupOutOfCoin(engine::SceneObject& layer) {
  PopupParts parts = popup(layer, "PopupOutOfCoin", {940, 1100}, theme::dim, theme::card, theme::popupCorner);
  PopupOutOfCoin& offer = parts.popup.add<PopupOutOfCoin>();
  engine::SceneObject& body = parts.panel.object();
  localized(label(body, "Title", {840, 120}, {0, 420}, titleStyle())).setKey("out_of_coin_title");
  coin(body, "CoinImg", 240, {0, 200});
  ui::RichLabel& message = richLabel(body, "Message", {820, 220}, {0, -40}, bodyStyle());
  message.setWrap(true);
  localized(message).setKey("out_of_coin_message");
  message.object().add<ColorMarkupOnShow>(theme::linkHex);

  // Assembled from a panel and a Button so that its caption can be a RichLabel like the message
  // above. The corner radius of 75 is half the height, which makes the ends fully round.
  ui::Image& watch = panel(body, "WatchAdsBtn", {720, 150}, {0, -250}, theme::accent, 75);
  ui::Button& watchButton = watch.object().add<ui::Button>();
  offer.WatchAdsBtn = &watch.object();
  ui::RichLabel& watchCaption =
      richLabel(watch.object(), "Text", {660, 120}, {}, {theme::buttonTextSize - 8, theme::ink, true});
  localized(watchCaption).setKey("out_of_coin_watch");
  watchCaption.object().add<ColorMarkupOnShow>("B00020");
  watchButton.addClickListener([&offer] { offer.OnWatchAdsBtnClick(); });
  adBadge(watch.object(), {300, 62});

  closeButton(body, -430, "button_close", [&offer] { offer.OnCloseBtnClick(); });
  return offer;
}

// The rows of the settings popup, top to bottom. A new switch is one more line here: its name (the
// button's), its caption's key, the field it fills and its handler. A row with a state key is an entry
// (a wide button naming the current choice) rather than an on/off switch; so is a choice row, whose
// text the code sets. A slider row names its slider field and its change handler instead.
struct SettingRow {
  const char* name;
  const char* key;
  // Pointers to members name a field or a method without an object, so the table can be constexpr;
  // addSettingRow applies them to the SettingManager being built.
  engine::Ref<ui::Button> SettingManager::*field = nullptr;
  // Needed in every row that is not a slider: the click listener calls it without a null check.
  void (SettingManager::*onClick)() = nullptr;
  // Either a state key or the choice flag turns the row into an entry; with neither it becomes a
  // switch.
  const char* stateKey = nullptr;
  bool choice = false;
  // Tested first: when it is set, field, onClick, stateKey and choice are not read, and onSlide
  // must be given.
  engine::Ref<ui::Slider> SettingManager::*slider = nullptr;
  void (SettingManager::*onSlide)(float) = nullptr;
};
// Rows with named members must list them in the order of the struct's declaration. The number of
// rows also sets their height, so a new line makes the others shorter once the popup has reached
// its greatest height.
constexpr SettingRow kSettingRows[] = {
    {"SfxBtn", "settings_sound_effects", &SettingManager::SfxBtn, &SettingManager::toggleSfx},
    {"ShakeBtn", "settings_vibration", &SettingManager::ShakeBtn, &SettingManager::ToggleVibration},
    {"ReminderBtn", "settings_reminders", &SettingManager::ReminderBtn, &SettingManager::ToggleReminders},
    {"PrivacyBtn", "settings_privacy", &SettingManager::PrivacyBtn, &SettingManager::OnPrivacyBtnClick,
     "privacy_unknown"},
    {.name = "VolumeSlider", .key = "settings_volume", .slider = &SettingManager::VolumeSlider,
     .onSlide = &SettingManager::setVolume},
    {"EvenLoudnessBtn", "settings_even_loudness", &SettingManager::EvenLoudnessBtn, &SettingManager::toggleEvenLoudness},
    {.name = "LoudnessTargetBtn", .key = "settings_loudness_target", .field = &SettingManager::LoudnessTargetBtn,
     .onClick = &SettingManager::nextLoudnessTarget, .choice = true},
    {.name = "OutputDeviceBtn", .key = "settings_output_device", .field = &SettingManager::OutputDeviceBtn,
     .onClick = &SettingManager::nextOutputDevice, .choice = true},
    {"MicrophoneBtn", "settings_play_into_mic", &SettingManager::MicrophoneBtn,
     &SettingManager::togglePlayIntoMicrophone},
    {"PassThroughBtn", "settings_mic_pass_through", &SettingManager::PassThroughBtn, &SettingManager::togglePassThrough},
    {"KeyHintsBtn", "settings_key_hints", &SettingManager::KeyHintsBtn, &SettingManager::ToggleKeyHints},
};

void addSettingRow(SettingManager& settings, engine::SceneObject& body, const SettingRow& row, float y, float height) {
  // A slider row is finished here; the code after this block would use the field and click handler
  // that such a row leaves null.
  if (row.slider) {
    ui::Slider& slider = sliderRow(body, row.name, y, height, row.key);
    settings.*row.slider = &slider;
    // The handler is copied into the listener and only the settings are held by reference, so the
    // listener does not depend on the row after this call.
    slider.addValueChangedListener([&settings, onSlide = row.onSlide](float v) { (settings.*onSlide)(v); });
    return;
  }
  ui::Button& button = row.stateKey || row.choice ? entryRow(body, row.name, y, height, row.key, row.stateKey)
                                                  : switchRow(body, row.name, y, height, row.key);
  settings.*row.field = &button;
  button.addClickListener([&settings, onClick = row.onClick] { (settings.*onClick)(); });
}

SettingManager& buildPopupSetting(engine::SceneObject& layer) {
  constexpr float kChrome = 500;  // title, close button and margins
  // Low enough that the close button stays above the rectangle banner, which shows while a popup is open.
  constexpr float kTallest = 1600;
  const float rows = static_cast<float>(std::size(kSettingRows));
  // The eleven rows share 1600 - 500 = 1100, which gives 100 each and a popup 1600 high. Up to six
  // rows would get the full 180; beyond that they shrink, and the popup never exceeds kTallest.
  const float kRowHeight = std::min(180.f, (kTallest - kChrome) / rows);
  const float height = kChrome + rows * kRowHeight;
  PopupParts parts = popup(layer, "PopupSetting", {940, height}, theme::dim, theme::card, theme::popupCorner);
  SettingManager& settings = parts.popup.add<SettingManager>();
  settings.setting = &parts.popup;
  engine::SceneObject& body = parts.panel.object();
  localized(label(body, "Title", {840, 120}, {0, height / 2 - 110}, titleStyle())).setKey("settings_title");
  // The centre of the first row. With a height of 1600 and rows of 100 it is 800 - 220 - 50 + 20 =
  // 550, which puts the row's top at 590, below the title's box, which ends at 630.
  float y = height / 2 - 220 - kRowHeight / 2 + 20;
  // The loop fills the button fields, ShakeBtn among them, so the update of the vibration switch
  // has to stay after it. Each row is built 20 shorter than its step, which leaves the gap between
  // rows.
  for (const SettingRow& row : kSettingRows) {
    addSettingRow(settings, body, row, y, kRowHeight - 20);
    y -= kRowHeight;
  }
  // The vibration switch is authored showing the stored choice.
  settings.UpdateButtonUI(settings.ShakeBtn, store::prefs().getInt(prefkeys::IsVibrateEnable, 1) == 1);
  closeButton(body, -height / 2 + 120, "button_close", [&settings] { settings.hideSetting(); });
  return settings;
}

Rate& buildPopupRate(engine::SceneObject& layer) {
  PopupParts parts = popup(layer, "PopupRate", {940, 860}, theme::dim, theme::card, theme::popupCorner);
  Rate& rate = parts.popup.add<Rate>();
  rate.RatePanel = &parts.popup;
  engine::SceneObject& body = parts.panel.object();
  localized(label(body, "Title", {840, 120}, {0, 320}, titleStyle())).setKey("rate_title");
  ui::Label& message = label(body, "Message", {820, 160}, {0, 170}, bodyStyle());
  message.setWrap(true);
  localized(message).setKey("rate_message");
  // Star 3 is in the middle: the centres are -320, -160, 0, 160 and 320, with gaps of 24 between
  // the discs.
  for (int i = 1; i <= 5; ++i) {
    ui::Image& star =
        circle(body, "Star" + std::to_string(i), 136, {160.f * static_cast<float>(i - 3), -20}, rate.defTint);
    // The star number is captured by value, because the loop variable is gone by the time of a
    // click; Rating receives 1 to 5.
    star.object().add<ui::Button>().addClickListener([&rate, i] { rate.Rating(i); });
    label(star.object(), "Glyph", {136, 136}, {0, 4}, {84, Color::rgb(0xffffff), true}).setText("\u2605");
    // Pushed from left to right, so star i is at index i - 1.
    rate.stars.push_back(&star);
  }
  closeButton(body, -300, "button_later", [&rate] { rate.OnCloseButtonClicked(); });
  return rate;
}

}  // namespace mb::scenes
