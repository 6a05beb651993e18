#include "scenes/play/soundboard_screen.h"

#include <algorithm>

#include "ads/advertisement_manager.h"
#include "menus/popup_screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"
#include "playback/playback_controls.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"
#include "scenes/templates/meme_tiles.h"
#include "soundboard/grid_swipe.h"
#include "soundboard/image_effect.h"
#include "soundboard/swipe_controller.h"
#include "soundboard/tile_keys.h"

namespace mb {

namespace {

namespace theme = scenes::theme;
using scenes::LabelStyle;

constexpr Vec2 kGridArea{1044, 5 * scenes::kTileSize.y + 4 * scenes::kTileSpacing.y + 24};
constexpr float kGridY = 40;
const Color kOverlay = Color::rgb(0x1b1035, 0.92f);
constexpr float kPageRowWidth = 760;
constexpr float kPageButton = 96;  // the page number template's width
constexpr float kPageSpacing = 8;
const Color kModeOn = theme::accent;
const Color kModeOff = theme::chip;
const scenes::LabelStyle kControlCaption{40, theme::ink, true};
constexpr float kMarkSize = 44;
constexpr Vec2 kMarkAt{-92, 38};

// The hub of the main scene starts the grid in its set-up; a screen built without a hub that owns the
// grid (a bench or a test of the screen alone) starts it on its own first frame.
class SoundboardScreen : public engine::Component {
 public:
  engine::Ref<MemeGridGen> grid;

 protected:
  void start() override {
    PopupScreen* hub = PopupScreen::Instance();
    if (!hub || hub->memes != grid) grid->OnInitMeme();
  }
};

constexpr float kPageStep = kPageButton + kPageSpacing;
// The row keeps buttons alive for this many pages beyond each end of what it shows, so a drag or a
// fling only now and then rebinds a few of them, and never reaches an edge without buttons.
constexpr int kPageNumberMargin = 10;
// The pages the row can show at once, the partly shown ones at both ends included.
constexpr int kPagesInView = static_cast<int>(kPageRowWidth / kPageStep) + 2;

// Keeps the current page's number in view when the row is longer than the pager: the row scrolls to
// centre it, so its neighbours show whole on both sides, and stops at the row's ends. Between page
// changes the user may drag the row freely. Only the pager's live buttons are laid out: the row's
// padding stands in for the pages before and after them, so each sits where its page belongs.
class PageRowFollower : public engine::Component {
 public:
  engine::Ref<SwipeController> pager;
  engine::Ref<ui::ScrollView> scroll;
  engine::Ref<ui::HorizontalLayout> row;

 protected:
  void lateUpdate() override {
    if (!pager || !scroll || !row) return;
    follow();
    const float left = std::max(0.f, -scroll->content()->rect().position.x);
    pager->ShowPageNumbers(static_cast<int>(left / kPageStep) + 1 - kPageNumberMargin);
    const int first = pager->firstPageNumber;
    const int after = pager->maxPage - first - static_cast<int>(pager->pageNumberButtons.size()) + 1;
    row->padding.left = static_cast<float>(first - 1) * kPageStep;
    row->padding.right = static_cast<float>(std::max(0, after)) * kPageStep;
  }

 private:
  void follow() {
    const int count = pager->maxPage;
    if (count == shownCount_ && pager->curPage == shownPage_) return;
    shownCount_ = count;
    shownPage_ = pager->curPage;
    const float needed = static_cast<float>(count) * kPageStep - kPageSpacing;
    scroll->content()->rect().size.x = std::max(kPageRowWidth, needed);
    const float travel = needed - kPageRowWidth;
    if (travel <= 0) {
      scroll->setNormalizedPosition({0, 0});
      return;
    }
    const float centre = static_cast<float>(shownPage_ - 1) * kPageStep + kPageButton / 2;
    scroll->setNormalizedPosition({std::clamp(centre - kPageRowWidth / 2, 0.f, travel) / travel, 0});
  }

  int shownCount_ = -1;
  int shownPage_ = -1;
};

// A tab asks for the view through the hub's switch when there is one, so both always agree.
void switchView(MemeGridGen& grid, bool favourites) {
  if (PopupScreen* hub = PopupScreen::Instance(); hub && hub->FavAndHomeToggle) {
    // From the recent view the switch already shows off: leaving for all memes changes no value.
    if (grid.showRecent && hub->FavAndHomeToggle->isOn() == favourites)
      hub->OnChangeToggle();
    else
      hub->FavAndHomeToggle->setIsOn(favourites);
    return;
  }
  auto* g = &grid;
  AdvertisementManager::Instance().ShowInterstitial(
      [g, favourites] { favourites ? g->ShowFavouriteMemes() : g->ShowAllMemes(); }, {}, {});
}

// The recent view is no state of the hub's switch: the switch shows off while it is on.
void switchToRecent(MemeGridGen& grid) {
  if (PopupScreen* hub = PopupScreen::Instance(); hub && hub->FavAndHomeToggle)
    hub->FavAndHomeToggle->setIsOn(false, false);
  auto* g = &grid;
  AdvertisementManager::Instance().ShowInterstitial([g] { g->ShowRecentMemes(); }, {}, {});
}

ui::Button& tab(engine::SceneObject& row, const char* name, float x, const char* key) {
  auto parts = scenes::button(row, name, {250, 104}, {x, 0}, theme::track, {40, Color::rgb(0xffffff), true}, 52);
  scenes::localized(parts.caption).setKey(key);
  return parts.button;
}

void buildTabs(engine::SceneObject& canvas, MemeGridGen& grid) {
  auto& row = scenes::node(canvas, "Tabs", {1044, 110}, {0, 730});
  grid.ShowAll = &tab(row, "ShowAll", -393, "tab_all");
  grid.showFav = &tab(row, "ShowFav", -131, "tab_favourites");
  grid.ShowRecent = &tab(row, "ShowRecent", 131, "tab_recent");
  grid.settingBtn = &tab(row, "SettingBtn", 393, "tab_settings");
  auto* g = &grid;
  grid.ShowAll->addClickListener([g] { switchView(*g, false); });
  grid.showFav->addClickListener([g] { switchView(*g, true); });
  grid.ShowRecent->addClickListener([g] { switchToRecent(*g); });
  // The settings open as a popup over the page, so the tabs keep showing the view beneath.
  grid.settingBtn->addClickListener([] {
    if (PopupScreen* hub = PopupScreen::Instance()) hub->OnSettingBtnClick();
  });
}

// Lays tiles out in the page's columns, top first.
void addTileGrid(engine::SceneObject& container, ui::Padding padding) {
  auto& layout = container.add<ui::GridLayout>();
  layout.cellSize = scenes::kTileSize;
  layout.spacing = scenes::kTileSpacing;
  layout.columns = scenes::kGridColumns;
  layout.padding = padding;
  layout.childAlignment = ui::Alignment::Top;
}

engine::SceneObject& buildGridArea(engine::SceneObject& canvas, MemeGridGen& grid) {
  auto& area = scenes::node(canvas, "GridArea", kGridArea, {0, kGridY});
  auto& container = scenes::node(area, "GridContainer", kGridArea, {});
  addTileGrid(container, {0, 0, 12, 12});
  grid.gridContainer = &container;
  area.add<GridSwipe>().pager = grid.swipeController;
  grid.memePerPage = scenes::kMemePerPage;
  return area;
}

void buildLockedOverlay(engine::SceneObject& area, MemeGridGen& grid) {
  auto& overlay = scenes::panel(area, "PopupReward", kGridArea, {}, kOverlay, 40);
  auto& o = overlay.object();
  auto& badge = scenes::circle(o, "LockBadge", 220, {0, 300}, theme::accent).object();
  auto& shackle = scenes::circle(badge, "Shackle", 96, {0, 26}, theme::ink);
  shackle.setShape(ui::ShapeKind::Ring);
  shackle.setRingThickness(16);
  scenes::panel(badge, "Body", {124, 92}, {0, -24}, theme::ink, 18);
  scenes::circle(badge, "Keyhole", 24, {0, -20}, theme::accent);
  scenes::localized(scenes::label(o, "Title", {900, 110}, {0, 110}, {theme::titleSize, Color::rgb(0xffffff), true}))
      .setKey("page_locked_title");
  scenes::localized(scenes::richLabel(o, "Message", {880, 200}, {0, -40}, {theme::bodySize, theme::softText}))
      .setKey("page_locked_message");
  auto unlock = scenes::button(o, "WatchedAds", {520, 140}, {0, -260}, theme::accent,
                               {theme::buttonTextSize, theme::ink, true}, 70);
  scenes::localized(unlock.caption).setKey("page_unlock");
  auto& pulse = o.add<BtnUnlockEffect>();
  pulse.Button = &unlock.button;
  pulse.duration = 1.2f;
  pulse.scale = true;
  grid.WatchedAds = &unlock.button;
  grid.PopupReward = &o;
  o.setActive(false);
}

void buildEmptyFavourites(engine::SceneObject& area, MemeGridGen& grid) {
  auto& panel = scenes::panel(area, "ShowUIEmpty", kGridArea, {}, Color::rgb(0x24154a), 40);
  auto& o = panel.object();
  auto& container = scenes::node(o, "ContainerFavEmpty", kGridArea, {});
  addTileGrid(container, {0, 0, 260, 0});
  auto& header = scenes::node(container, "Header", {1000, 240}, {0, kGridArea.y / 2 - 130});
  header.add<ui::LayoutElement>().ignoreLayout = true;
  scenes::localized(scenes::label(header, "Title", {1000, 90}, {0, 60}, {60, theme::accent, true}))
      .setKey("empty_favourites_title");
  auto& message = scenes::richLabel(header, "Message", {960, 120}, {0, -40}, {40, theme::softText});
  scenes::localized(message).setKey("empty_favourites_message");
  message.object().add<scenes::ColorMarkupOnShow>("FF4D6D");
  grid.ShowUIEmpty = &o;
  grid.ContainerFavEmpty = &container;
  o.setActive(false);
}

void buildSearchNoMatch(engine::SceneObject& area, MemeGridGen& grid) {
  auto& note = scenes::label(area, "SearchNoMatch", {960, 200}, {0, kGridArea.y / 2 - 200},
                             {theme::bodySize, theme::softText});
  note.setInputFilter(ui::InputFilter::Ignore);
  scenes::localized(note).setKey("search_no_match");
  grid.SearchNoMatch = &note.object();
  note.object().setActive(false);
}

void buildPager(engine::SceneObject& canvas, MemeGridGen& grid, SwipeController& pager) {
  auto& row = scenes::node(canvas, "Pager", {1044, 120}, {0, -640});
  auto arrow = [&row](const char* name, float x, const char* glyph) -> ui::Button& {
    auto parts = scenes::button(row, name, {110, 110}, {x, 0}, theme::accent, {64, theme::ink, true}, 55);
    parts.caption.setText(glyph);
    return parts.button;
  };
  pager.preButton = &arrow("PreButton", -465, "<");
  pager.nextButton = &arrow("NextButton", 465, ">");
  pager.preButton->addClickListener(engine::whileAlive(&pager, [&pager] { pager.PrevPage(); }));
  pager.nextButton->addClickListener(engine::whileAlive(&pager, [&pager] { pager.NextPage(); }));
  grid.PreButton = &pager.preButton->object();
  grid.NextButton = &pager.nextButton->object();
  auto& viewport = scenes::node(row, "PageNumbers", {kPageRowWidth, 100}, {});
  viewport.add<ui::RectMask>();
  auto& scroll = viewport.add<ui::ScrollView>();
  scroll.vertical = false;
  scroll.movement = ui::ScrollView::Movement::Clamped;
  auto& numbers = canvas.engine().create("PageNumberParent", &viewport);
  numbers.rect().anchorMin = numbers.rect().anchorMax = {0, 0.5f};
  numbers.rect().pivot = {0, 0.5f};
  numbers.rect().size = {kPageRowWidth, 100};
  auto& layout = numbers.add<ui::HorizontalLayout>();
  layout.spacing = kPageSpacing;
  layout.childAlignment = ui::Alignment::Center;
  scroll.setContent(&numbers);
  auto& follower = viewport.add<PageRowFollower>();
  follower.pager = &pager;
  follower.scroll = &scroll;
  follower.row = &layout;
  pager.PageNumberParent = &numbers;
  pager.pageNumberSlots = kPagesInView + 2 * kPageNumberMargin;
  pager.pageNumberTemplate = scenes::pageNumberTemplate();
}

// A mode button reads as a switch by shape, not colour alone: a ticked knob while on, an empty ring
// while off, at its top-left corner. A press runs `toggle`.
template <class Mode>
engine::SceneObject& modeSwitch(engine::SceneObject& row, std::string name, float x, const char* key,
                                void (Mode::*toggle)()) {
  auto parts = scenes::button(row, std::move(name), {230, 120}, {x, 0}, kModeOff, kControlCaption, 60);
  scenes::localized(parts.caption).setKey(key);
  auto& on = scenes::circle(parts.background.object(), "OnMark", kMarkSize, kMarkAt, theme::ink);
  scenes::label(on.object(), "Tick", {kMarkSize, kMarkSize}, {}, {30, kModeOn, true}).setText("\u2713");
  auto& off = scenes::circle(parts.background.object(), "OffMark", kMarkSize, kMarkAt, theme::ink);
  off.setShape(ui::ShapeKind::Ring);
  off.setRingThickness(5);
  auto& mode = parts.button.object().template add<Mode>();
  mode.buttonImage = &parts.background;
  mode.pressTint = kModeOn;
  mode.releaseTint = kModeOff;
  mode.onMark = &on.object();
  mode.offMark = &off.object();
  mode.show(false);
  parts.button.addClickListener([&mode, toggle] { (mode.*toggle)(); });
  return parts.button.object();
}

void buildControls(engine::SceneObject& canvas, MemeGridGen& grid) {
  auto& row = scenes::node(canvas, "Controls", {1044, 140}, {0, -800});
  grid.LoopButton = &modeSwitch(row, "LoopButton", -390, "control_loop", &loopButton::ToggleLoop);
  grid.SpamButton = &modeSwitch(row, "SpamButton", -130, "control_spam", &spamButton::Spam);
  auto stop = scenes::button(row, "StopButton", {230, 120}, {130, 0}, Color::rgb(0xff4d6d), kControlCaption, 60);
  scenes::localized(stop.caption).setKey("control_stop");
  auto& stopping = stop.button.object().add<StopButton>();
  stop.button.addClickListener([&stopping] { stopping.StopSound(); });
  grid.StopButton = &stop.button.object();
  // An action, not a switch: a light face with the accent in its text.
  auto random = scenes::button(row, "RandomButton", {230, 120}, {390, 0}, theme::card,
                               {kControlCaption.fontSize, theme::accent, true}, 60);
  scenes::localized(random.caption).setKey("control_random");
  random.button.addClickListener([&grid] { grid.PlayRandomSound(); });
  grid.RandomButton = &random.button.object();
  auto& note = scenes::panel(canvas, "RandomNote", {900, 90}, {0, -690}, theme::ink, 45);
  grid.randomNoteText = &scenes::label(note.object(), "Text", {860, 80}, {}, {40, Color::rgb(0xffffff), true});
  grid.randomNote = &note.object();
  note.object().setActive(false);
}

}  // namespace

MemeGridGen& buildSoundboardScreen(engine::SceneObject& canvas) {
  auto& root = scenes::stretched(canvas, "Soundboard");
  auto& grid = root.add<MemeGridGen>();
  auto& pager = root.add<SwipeController>();
  root.add<SoundboardScreen>().grid = &grid;
  grid.swipeController = &pager;
  grid.memeManagerData = &MemeManagerData::Instance();
  grid.pictureTileTemplate = scenes::pictureTileTemplate();
  grid.textTileTemplate = scenes::textTileTemplate();
  grid.dontTouchTileTemplate = scenes::dontTouchTileTemplate();
  pager.memeGridGen = &grid;
  auto& hints = root.add<TileKeyHints>();
  hints.grid = &grid;
  hints.hintTemplate = scenes::keyHintTemplate();
  buildTabs(root, grid);
  auto& area = buildGridArea(root, grid);
  buildLockedOverlay(area, grid);
  buildEmptyFavourites(area, grid);
  buildSearchNoMatch(area, grid);
  buildPager(root, grid, pager);
  buildControls(root, grid);
  return grid;
}

}  // namespace mb
