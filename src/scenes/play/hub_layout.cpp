/*
 * Builds the hub's header bar, its side drawer and the recipe for its flying coins. The builders
 * add objects under the given layer and store pointers to them in the hub's fields; the header and
 * the drawer also attach listeners, so control runs from a click straight into a PopupScreen
 * method. Those listeners hold the hub by reference, so the hub has to outlive them. Build order
 * sets drawing order: what is added later lies on top, as the search bar does over the title and
 * the drawer over its backdrop.
 */
#include "menus/app_links.h"
#include "menus/more_game_controller.h"
#include "platform/ui/layout.h"
#include "platform/ui/text_field.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"
#include "scenes/play/play_scene_parts.h"

namespace mb::scenes {

namespace {

constexpr Vec2 kDrawer{780, 1920};
constexpr Vec2 kEntry{700, 104};
const Color kDrawerColor = Color::rgb(0x24154a);
const Color kEntryColor = Color::rgb(0x3b2766);
const Color kIconColor = Color::rgb(0x5b3d99);
const Color kHeart = Color::rgb(0xff4d6d);
const Color kWhite = Color::rgb(0xffffff);
constexpr float kFlyingCoin = 72;

// The menu button: three bars on a rounded square.
ui::Button& menuButton(engine::SceneObject& header) {
  // The Button sits on the square, and the bars ignore input so that a press on a bar still counts
  // as a press on the square. The bars lie at y -20, 0 and 20.
  ui::Image& square = panel(header, "MenuBtn", {110, 110}, {-465, 0}, theme::track, 30);
  for (int i = -1; i <= 1; ++i)
    panel(square.object(), "Bar", {56, 9}, {0, 20.f * static_cast<float>(i)}, kWhite, 4)
        .setInputFilter(ui::InputFilter::Ignore);
  return square.object().add<ui::Button>();
}

// The favourites switch: a heart that turns red while the favourites view is on.
ui::Toggle& favouritesSwitch(engine::SceneObject& header) {
  ui::Image& off = circle(header, "FavAndHomeToggle", 100, {190, 0}, theme::track);
  ui::Toggle& toggle = off.object().add<ui::Toggle>();
  label(off.object(), "Heart", {100, 100}, {0, 3}, {52, theme::softText, true}).setText("\u2665");
  // The lit heart is a child of the unlit one with the same diameter of 100, so it covers it
  // completely when shown. The toggle only has to show or hide this one object to switch looks.
  ui::Image& on = circle(off.object(), "Checkmark", 100, {}, kHeart);
  on.setInputFilter(ui::InputFilter::Ignore);
  label(on.object(), "Heart", {100, 100}, {0, 3}, {52, kWhite, true}).setText("\u2665");
  toggle.setCheckmark(&on.object());
  return toggle;
}

// A side-menu entry: an icon, a caption, and the click handler; named after the handler.
ui::Button& entry(engine::SceneObject& list, const char* name, const char* glyph, const char* key) {
  ui::Image& row = panel(list, name, kEntry, {}, kEntryColor, 28);
  // The icon's centre is 56 in from the row's left edge: -350 + 56 = -294, so it spans -332 to
  // -256. The caption below is 560 wide around x = 50, from -230 to 330, and so clears the icon.
  ui::Image& icon = circle(row.object(), "Icon", 76, {-kEntry.x / 2 + 56, 0}, kIconColor);
  icon.setInputFilter(ui::InputFilter::Ignore);
  label(icon.object(), "Glyph", {76, 76}, {0, 2}, {40, kWhite, true}).setText(glyph);
  localized(label(row.object(), "Text", {kEntry.x - 140, 90}, {50, 0}, {44, kWhite, true, ui::Alignment::Left}))
      .setKey(key);
  return row.object().add<ui::Button>();
}

// An entry the hub hides when it starts, wrapped in the object it hides.
ui::Button& hiddenEntry(engine::SceneObject& list, const char* wrapper, engine::Ref<engine::SceneObject>& field,
                        const char* name, const char* glyph, const char* key) {
  // The holder has the size of an entry, so the list places it like any other row. The field gets
  // the holder, not the button inside it, so hiding the field's object hides the whole entry,
  // while the returned button is still the one to attach a listener to.
  engine::SceneObject& holder = node(list, wrapper, kEntry);
  field = &holder;
  return entry(holder, name, glyph, key);
}

// "drumpad" from "com.memeboard.drumpad", capitalised.
std::string appTitle(const std::string& packageId) {
  // Without a dot rfind returns npos, and npos + 1 wraps to 0, so the whole id becomes the title.
  // An id ending in a dot gives an empty title, which the check on the next line keeps from being
  // indexed.
  std::string title = packageId.substr(packageId.rfind('.') + 1);
  if (!title.empty() && title[0] >= 'a' && title[0] <= 'z') title[0] = static_cast<char>(title[0] - 'a' + 'A');
  return title;
}

void crossPromotion(engine::SceneObject& drawer, PopupScreen& hub) {
  localized(label(drawer, "OurApps", {kEntry.x, 70}, {0, -480}, {40, theme::softText, true, ui::Alignment::Left}))
      .setKey("menu_our_apps");
  engine::SceneObject& row = node(drawer, "CrossPromotion", {kEntry.x, 170}, {0, -610});
  // The list is kept on the hub and the loop reads it from there, so the buttons follow the order
  // of the hub's own list.
  hub.crossPromotionPackages = CrossPromotionPackages();
  const Color colours[3] = {Color::rgb(0xff7a59), Color::rgb(0x4cc9f0), Color::rgb(0x9b5de5)};
  // The bound of 3 protects the colours array and the row's width; further packages get no button.
  // The centres are -236, 0 and 236, which leaves gaps of 20 between buttons 216 wide. With fewer
  // than three packages the right-hand places stay empty, as the buttons are not centred again.
  for (size_t i = 0; i < hub.crossPromotionPackages.size() && i < 3; ++i) {
    const float x = (static_cast<float>(i) - 1.f) * 236.f;
    const std::string name = "CrossPromotion" + std::to_string(i + 1) + "Btn";
    ButtonParts app = button(row, name, {216, 170}, {x, 0}, colours[i], {34, kWhite, true}, 32);
    app.caption.setText(appTitle(hub.crossPromotionPackages[i]));
    // Moves the caption to the lower part of the button, from y -75 to -15, to make room for the
    // large initial above it.
    app.caption.object().rect().position = {0, -45};
    app.caption.object().rect().size = {200, 60};
    // An empty title is harmless here: substr(0, 1) of an empty string is an empty string, so the
    // button just shows no initial.
    label(app.button.object(), "Initial", {100, 90}, {0, 28}, {72, kWhite, true})
        .setText(appTitle(hub.crossPromotionPackages[i]).substr(0, 1));
    MoreGameController& link = app.button.object().add<MoreGameController>();
    // The package belongs to the controller on the button's own object, and the listener reaches
    // it by reference, so each button opens its own package.
    link.package = hub.crossPromotionPackages[i];
    app.button.addClickListener([&link] { link.opengame(); });
  }
}

// The magnifier, and the bar it opens over the title: the field, its placeholder and a close button.
void searchButton(engine::SceneObject& header, PopupScreen& hub) {
  ui::Image& button = circle(header, "SearchBtn", 96, {70, 0}, theme::track);
  // The lens is shifted up and left and the handle down and right, so the two meet on the diagonal
  // of the button.
  ui::Image& lens = circle(button.object(), "Lens", 44, {-7, 7}, kWhite);
  lens.setShape(ui::ShapeKind::Ring);
  lens.setRingThickness(8);
  lens.setInputFilter(ui::InputFilter::Ignore);
  ui::Image& handle = panel(button.object(), "Handle", {10, 28}, {17, -17}, kWhite, 5);
  handle.object().rect().angles.z = 45;
  handle.setInputFilter(ui::InputFilter::Ignore);
  button.object().add<ui::Button>().addClickListener([&hub] { hub.OnSearchBtnClick(); });
  hub.SearchBtn = &button.object();

  // The bar spans x -410 to 120. It starts where the menu button ends, covers the title and the
  // magnifier, and stops short of the favourites switch, whose left edge is at 140. A change to
  // any of these widths has to keep that fit.
  ui::Image& bar = panel(header, "SearchBar", {530, 100}, {-145, 0}, kEntryColor, 50);
  ui::TextField& field = bar.object().add<ui::TextField>();
  const LabelStyle kQuery{44, kWhite, false, ui::Alignment::Left};
  field.label = &label(bar.object(), "Query", {420, 90}, {-30, 0}, kQuery);
  const LabelStyle kHint{44, theme::softText, false, ui::Alignment::Left};
  // The hint has the same box as the query label, so it stands exactly where the typed text will
  // appear.
  ui::Label& hint = label(bar.object(), "Placeholder", {420, 90}, {-30, 0}, kHint);
  localized(hint).setKey("search_placeholder");
  field.placeholder = &hint.object();
  ui::Image& close = circle(bar.object(), "CloseSearchBtn", 80, {215, 0}, kIconColor);
  label(close.object(), "Glyph", {80, 80}, {0, 2}, {48, kWhite, true}).setText("\u00d7");
  close.object().add<ui::Button>().addClickListener([&hub] { hub.CloseSearch(); });
  field.changed.subscribe([&hub](const std::string& query) { hub.OnSearchChanged(query); });
  // Cancelling in the field and pressing the close button both end in CloseSearch, so there is a
  // single path for leaving the search.
  field.cancelled.subscribe([&hub] { hub.CloseSearch(); });
  hub.SearchBar = &bar.object();
  hub.SearchField = &field;
}

}  // namespace

void buildHubHeader(engine::SceneObject& layer, PopupScreen& hub) {
  engine::SceneObject& header = node(layer, "Header", {1080, 150}, {0, 860});
  menuButton(header).addClickListener([&hub] { hub.OnMenuBtnClick(); });
  ui::Label& title = label(header, "Title", {380, 120}, {-200, 0}, {80, kWhite, true, ui::Alignment::Left});
  title.shadowColor = {0, 0, 0, 0.35f};
  title.shadowOffset = {0, -5};
  localized(title).setKey("app_name");
  // Has to come after the title, because the search bar must be drawn over it.
  searchButton(header, hub);

  hub.FavAndHomeToggle = &favouritesSwitch(header);
  // The listener drops the new value: OnChangeToggle is called without arguments for both
  // directions of the switch.
  hub.FavAndHomeToggle->addValueChangedListener([&hub](bool) { hub.OnChangeToggle(); });

  ui::Image& chip = panel(header, "CoinBtn", {250, 96}, {392, 0}, theme::track, 48);
  chip.object().add<ui::Button>().addClickListener([&hub] { hub.OnCoinBtnClick(); });
  ui::Image& coin = circle(chip.object(), "CoinImg", 66, {-84, 0}, theme::accent);
  coin.setInputFilter(ui::InputFilter::Ignore);
  hub.CoinImg = &coin.object();
  label(coin.object(), "Mark", {66, 66}, {0, 2}, {36, theme::accentDeep, true}).setText("C");
  // The amount has x -49 to 61 to itself, between the coin, which ends at -51, and the plus, which
  // starts at 69. A wider label would run under one of them.
  hub.CoinTxt = &richLabel(chip.object(), "CoinTxt", {110, 80}, {6, 0}, {46, theme::accent, true});
  ui::Image& plus = circle(chip.object(), "Plus", 50, {94, 0}, theme::accent);
  plus.setInputFilter(ui::InputFilter::Ignore);
  label(plus.object(), "Mark", {50, 50}, {0, 2}, {40, theme::ink, true}).setText("+");
}

void buildCoinFlyIn(engine::SceneObject& layer, PopupScreen& hub) {
  hub.CoinReward = &stretched(layer, "CoinReward");
  // CoinPref holds a name and a function that dresses an object as a coin; no coin is created
  // here. The function captures nothing, so it can run long after this builder has returned.
  hub.CoinPref = {"Coin", [](engine::SceneObject& root) {
                    root.rect().size = {kFlyingCoin, kFlyingCoin};
                    ui::Image& face = root.add<ui::Image>(theme::accent);
                    face.setShape(ui::ShapeKind::Ellipse);
                    face.setInputFilter(ui::InputFilter::Ignore);
                    label(root, "Mark", {kFlyingCoin, kFlyingCoin}, {0, 2}, {40, theme::accentDeep, true}).setText("C");
                  }};
}

void buildSideMenu(engine::SceneObject& layer, PopupScreen& hub) {
  engine::SceneObject& backdrop = stretched(layer, "Background");
  backdrop.add<ui::Image>(theme::dim);
  hub.Background = &backdrop;

  // Puts the drawer against the left edge of a screen 1080 wide: (780 - 1080) / 2 = -150, and half
  // the width further left is -540.
  ui::Image& drawerPanel = panel(layer, "SlideMenu", kDrawer, {(kDrawer.x - 1080) / 2, 0}, kDrawerColor);
  engine::SceneObject& drawer = drawerPanel.object();
  ui::SideMenu& menu = drawer.add<ui::SideMenu>();
  hub.SlideMenu = &menu;
  // Shared by the backdrop and the close button, so both ways out first close the drawer and then
  // tell the hub.
  auto closeMenu = [&hub, &menu] {
    menu.close();
    hub.OnCloseMenuBtnClick();
  };
  backdrop.add<ui::Button>().addClickListener(closeMenu);
  // The backdrop and, at the end, the drawer start inactive, so the menu is closed when the scene
  // opens.
  backdrop.setActive(false);

  ui::Label& title = label(drawer, "Title", {560, 110}, {-70, 840}, {64, kWhite, true, ui::Alignment::Left});
  localized(title).setKey("menu_title");
  ui::Image& close = circle(drawer, "CloseMenuBtn", 96, {310, 840}, kEntryColor);
  label(close.object(), "Glyph", {96, 96}, {0, 2}, {56, kWhite, true}).setText("\u00d7");
  close.object().add<ui::Button>().addClickListener(closeMenu);

  constexpr float kTop = 740;
  // Nine rows of 104 with a spacing of 16 give a height of 1080, so the list runs from y 740 down
  // to -340, above the cross-promotion heading. The 9 counts the entries below, wrapped ones
  // included, and 104 and 16 repeat kEntry.y and the layout's spacing; change them together.
  constexpr Vec2 kList{700, 9 * (104 + 16)};
  engine::SceneObject& list = node(drawer, "Entries", kList, {0, kTop - kList.y / 2});
  ui::VerticalLayout& layout = list.add<ui::VerticalLayout>();
  layout.spacing = 16;
  layout.childAlignment = ui::Alignment::Top;

  // The vertical layout stacks its children, so the order of these calls is the order of the rows
  // on screen.
  entry(list, "DailyBonusBtn", "\u2605", "menu_daily_bonus").addClickListener([&hub] { hub.OnDailyBonusBtnClick(); });
  entry(list, "DownloadFolderBtn", "\u2193", "menu_my_sounds").addClickListener([&hub] {
    hub.OnDownloadFolderBtnClick();
  });
  entry(list, "FolderByURLBtn", "\u266a", "menu_web_sounds").addClickListener([&hub] { hub.OnFolderByURLBtnClick(); });
  entry(list, "LangugeBtn", "A", "menu_language").addClickListener([&hub] { hub.OnLangugeBtnClick(); });
  entry(list, "SettingBtn", "\u2699", "menu_settings").addClickListener([&hub] { hub.OnSettingBtnClick(); });
  hiddenEntry(list, "RATE", hub.RATE, "ReviewFeedBackBtn", "\u2605", "menu_rate").addClickListener([&hub] {
    hub.OnReviewFeedBackBtnClick();
  });
  entry(list, "ContactWithUSBtn", "@", "menu_contact").addClickListener([&hub] { hub.OnContactWithUSBtnClick(); });
  entry(list, "PrivacyBtn", "i", "menu_privacy").addClickListener([&hub] { hub.OnPrivacyBtnClick(); });
  hiddenEntry(list, "MOREGAME", hub.MOREGAME, "MOREGAMEBtn", "+", "menu_more_games").addClickListener([&hub] {
    hub.OnMOREGAMEBtnClick();
  });

  crossPromotion(drawer, hub);

  // The caption is right-aligned and ends at x -10, the number is left-aligned and starts at 10,
  // so the two meet around the middle whatever their lengths. The number's text is left unset
  // here.
  engine::SceneObject& version = node(drawer, "Version", {kEntry.x, 60}, {0, -880});
  localized(label(version, "Caption", {340, 60}, {-180, 0}, {36, theme::softText, false, ui::Alignment::Right}))
      .setKey("version_label");
  hub.VersionTxt = &label(version, "VersionTxt", {340, 60}, {180, 0}, {36, theme::softText, true, ui::Alignment::Left});
  drawer.setActive(false);
}

}  // namespace mb::scenes
