/*
 * Builds the language popup: a title, fourteen language buttons in two columns and a Next button
 * at the bottom. buildLanguagePicker sets the picker's two colours first, because languageButton
 * reads the inactive one as the fill of each button. Every language button is recorded in the
 * picker's list along with its language value, and its caption gets a localization key. Only Next
 * gets a click listener here. The popup is returned inactive.
 */
#include "scenes/loading/loading_popups.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"

namespace mb::scenes {

namespace {

constexpr Vec2 kPanel{980, 1640};
constexpr Vec2 kLanguageButton{430, 150};
// Column centres lie at -235 and 235, so buttons 430 wide leave a gap of 40 units between them.
constexpr float kColumnX = 235;
constexpr float kFirstRowY = 520;
constexpr float kRowStep = 170;
constexpr float kCaptionSize = 50;

// The picker's button for one language at grid place `index` (two columns), named after the language
// ("ENGLISH"); returns its caption's localized text so the caller can name the key.
LocalizationText& languageButton(PopupLanguageDropDown& picker, engine::SceneObject& panel, LanguageType language,
                                 const char* name, int index) {
  float x = index % 2 == 0 ? -kColumnX : kColumnX;
  // Integer division puts both buttons of a pair on one row: index 13 is on row 6, so y = 520 -
  // 170 * 6 = -500. A fifteenth button would land at -670 and overlap Next, whose top edge is at
  // -620.
  float y = kFirstRowY - kRowStep * static_cast<float>(index / 2);
  auto parts = button(panel, name, kLanguageButton, {x, y}, picker.LangueDeactive.color,
                      {kCaptionSize, theme::ink, true}, 40);
  // The list holds addresses of components under the panel, so these objects must exist for as
  // long as the picker uses it.
  picker.languageButtons.push_back({language, &parts.button, &parts.background});
  return localized(parts.caption);
}

}  // namespace

PopupLanguageDropDown& buildLanguagePicker(engine::SceneObject& canvas) {
  auto parts = popup(canvas, "PopupLanguageDropDown", kPanel, theme::dim, theme::card, theme::popupCorner);
  auto& picker = parts.popup.add<PopupLanguageDropDown>();
  picker.LangugeActive = {nullptr, theme::accent};
  picker.LangueDeactive = {nullptr, theme::chip};
  auto& panel = parts.panel.object();

  localized(label(panel, "Title", {880, 120}, {0, 720}, {theme::titleSize, theme::ink, true})).setKey("language_title");

  using L = LanguageType;
  languageButton(picker, panel, L::ENGLISH, "ENGLISH", 0).setKey("language_english");
  languageButton(picker, panel, L::VIETNAMESE, "VIETNAMESE", 1).setKey("language_vietnamese");
  languageButton(picker, panel, L::FRENCH, "FRENCH", 2).setKey("language_french");
  languageButton(picker, panel, L::JAPANESE, "JAPANESE", 3).setKey("language_japanese");
  languageButton(picker, panel, L::KOREAN, "KOREAN", 4).setKey("language_korean");
  languageButton(picker, panel, L::CHINESE, "CHINESE", 5).setKey("language_chinese");
  languageButton(picker, panel, L::DUTCH, "DUTCH", 6).setKey("language_dutch");
  languageButton(picker, panel, L::GERMAN, "GERMAN", 7).setKey("language_german");
  languageButton(picker, panel, L::ITALIAN, "ITALIAN", 8).setKey("language_italian");
  languageButton(picker, panel, L::PORTUGUESE, "PORTUGUESE", 9).setKey("language_portuguese");
  languageButton(picker, panel, L::RUSSIAN, "RUSSIAN", 10).setKey("language_russian");
  languageButton(picker, panel, L::SPANISH, "SPANISH", 11).setKey("language_spanish");
  languageButton(picker, panel, L::INDIA, "INDIA", 12).setKey("language_india");
  languageButton(picker, panel, L::TURKEY, "TURKEY", 13).setKey("language_turkey");

  auto next = primaryButton(panel, "NextBtn", {560, 140}, {0, -690});
  localized(next.caption).setKey("button_next");
  // The capture refers to the component itself, not to the local name, so it still works after
  // this function has returned.
  next.button.addClickListener([&picker] { picker.OnNextBtnClick(false); });
  return picker;
}

}  // namespace mb::scenes
