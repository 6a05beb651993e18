// Index:
//   helpers     placing, rounded panels, labels, pill buttons
//   header      menu button, title, shine switch
//   tiles       the 3 x 4 grid: scripts, progress ring, rich text, slider, shine
//   scroll      four pages in a horizontal scroll view
//   popup       backdrop, card, close button
//   side menu   drawer and its backdrop
#include "scenes/demo/ui_gallery.h"

#include <string>

#include "platform/store/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/shine.h"
#include "platform/ui/side_menu.h"

namespace mb::scenes {

namespace {

using engine::Engine;
using engine::SceneObject;

const Color kBackground = Color::rgb(0x141722);
const Color kSurface = Color::rgb(0x1e2230);
const Color kSurfaceRaised = Color::rgb(0x2a3044);
const Color kInk = Color::rgb(0xf4f6fb);
const Color kInkSoft = Color::rgb(0xa9b0c3);
const Color kAccent = Color::rgb(0x536dfe);
const Color kRing = Color::rgb(0xffd740);

constexpr float kTileW = 320, kTileH = 300, kGap = 24;
constexpr float kGridTop = 300;

// ---- helpers

// Centre at (x, y) measured from the parent's top-left corner, right and down.
SceneObject& at(Engine& e, SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
  // The anchor is the parent's top-left corner and y grows upwards in a rect, so y is negated:
  // (160, 146) is stored as (160, -146).
  auto& o = e.create(name, &parent);
  auto& r = o.rect();
  r.anchorMin = r.anchorMax = {0, 1};
  r.size = {w, h};
  r.position = {x, -y};
  return o;
}

SceneObject& fill(Engine& e, SceneObject& parent, const std::string& name) {
  auto& o = e.create(name, &parent);
  // On a stretched rect the size is a difference from the parent's, which is why callers later set
  // negative sizes: -28 leaves 14 free on either side.
  o.rect().stretch();
  return o;
}

ui::Image& rounded(SceneObject& o, Color c, float radius) {
  auto& image = o.add<ui::Image>(c);
  image.setCornerRadius(radius);
  return image;
}

ui::Label& text(SceneObject& o, std::string s, float size, Color c, ui::Alignment a = ui::Alignment::Center,
                bool bold = false) {
  auto& label = o.add<ui::Label>(std::move(s));
  label.setFontSize(size);
  label.setColor(c);
  label.setAlignment(a);
  label.setBold(bold);
  return label;
}

ui::Button& pill(Engine& e, SceneObject& parent, const std::string& name, float x, float y, float w, float h, Color bg,
                 const std::string& caption, Color ink) {
  auto& o = at(e, parent, name, x, y, w, h);
  rounded(o, bg, h / 2);
  auto& button = o.add<ui::Button>();
  text(fill(e, o, "Label"), caption, h * 0.45f, ink, ui::Alignment::Center, true);
  return button;
}

void setStatus(Engine& e, const std::string& line) {
  // Looked up by path at the call, so the label may be built after the code that reports to it;
  // without a label the line is still logged.
  if (auto* status = e.find("Canvas/Status"))
    if (auto* label = status->get<ui::Label>()) label->setText(line);
  log::info("gallery: " + line);
}

// ---- header

void buildShineSwitch(Engine& e, SceneObject& header) {
  // The knob's centre stops 34 from either end of the 124 wide track, at 34 for off and 90 for on.
  // At 54 across in a height of 68 it keeps a margin of 7.
  auto& track = at(e, header, "ShineToggle", 960, 110, 124, 68);
  auto& trackImage = rounded(track, kAccent, 34);
  auto& toggle = track.add<ui::Toggle>();
  auto& knob = at(e, track, "Knob", 90, 34, 54, 54);
  knob.add<ui::Image>(kInk).setShape(ui::ShapeKind::Ellipse);
  text(at(e, header, "ShineCaption", 960, 172, 160, 40), "Shine", 26, kInkSoft);
  // Matches the knob at 90 and the accent colour set above. No listener is attached yet, so the
  // starting state is not reported as a change.
  toggle.setIsOn(true, false);

  engine::Ref<ui::Image> trackRef(&trackImage);
  // The track and knob are held by a reference and a handle that are checked on each change, not
  // by the local C++ references. The engine is captured by reference and must outlive the
  // listener.
  toggle.addValueChangedListener([&e, trackRef, knobHandle = knob.handle()](bool on) {
    if (trackRef) trackRef->setColor(on ? kAccent : kSurfaceRaised);
    if (auto* k = e.resolve(knobHandle)) tween::Tweens::of(e).moveX(*k, on ? 90.f : 34.f, 0.16f).ease(tween::Ease::OutCubic);
    // Tile 12 does not exist yet when the header is built, so it is searched for when the switch
    // changes.
    if (auto* tile = e.find("Canvas/Grid/Tile12"))
      if (auto* shine = tile->get<ui::Shine>()) shine->setEnabled(on);
    setStatus(e, on ? "Shine on" : "Shine off");
  });
}

void buildHeader(Engine& e, SceneObject& root) {
  auto& header = at(e, root, "Header", 540, 110, 1080, 220);

  auto& menu = at(e, header, "MenuBtn", 96, 110, 96, 96);
  rounded(menu, kSurfaceRaised, 28);
  menu.add<ui::Button>().addClickListener([&e] {
    if (auto* m = e.find("Canvas/Menu"))
      if (auto* side = m->get<ui::SideMenu>()) side->open();
  });
  for (int i = 0; i < 3; ++i) rounded(at(e, menu, "Bar" + std::to_string(i + 1), 48, 32 + 16.f * i, 44, 7), kInk, 3.5f);

  text(at(e, header, "Title", 540, 92, 640, 80), "Widget Gallery", 60, kInk, ui::Alignment::Center, true);
  text(at(e, header, "Subtitle", 540, 154, 640, 44), "memeboard \u00b7 ui", 30, kInkSoft);
  buildShineSwitch(e, header);
}

// ---- tiles

struct TileContent {
  const char* title;
  const char* sample;
  unsigned color;
};

// The order is the tile number: buildTile reads entry n - 1 and gives tiles 5, 10, 11 and 12
// special treatment by number, so moving an entry means changing those checks, and for tile 12 the
// shine switch's path too.
const TileContent kTiles[12] = {
    {"English", "Hello!", 0xe53935},      {"Ti\u1ebfng Vi\u1ec7t", "Xin ch\u00e0o", 0xd81b60},
    {"T\u00fcrk\u00e7e", "G\u00fcnayd\u0131n", 0x8e24aa},
    {"\u0420\u0443\u0441\u0441\u043a\u0438\u0439", "\u041f\u0440\u0438\u0432\u0435\u0442", 0x5e35b1},
    {"Progress", "", 0x3949ab},
    {"\u65e5\u672c\u8a9e", "\u3053\u3093\u306b\u3061\u306f", 0x1e88e5},
    {"\ud55c\uad6d\uc5b4", "\uc548\ub155\ud558\uc138\uc694", 0x00897b},
    {"\u4e2d\u6587", "\u4f60\u597d\u4e16\u754c", 0x43a047},
    {"\u0939\u093f\u0928\u094d\u0926\u0940", "\u0928\u092e\u0938\u094d\u0924\u0947", 0xf4511e},
    {"Rich text", "<b>Rich</b> <color=#FFE082>text</color>\n<size=28>and tags like <i></size>", 0x6d4c41},
    {"Slider", "", 0x039be5},
    {"Shine", "Shine", 0xfb8c00},
};

// Lays two rings of the same size and thickness over each other, a faint full one and one in kRing
// filled to half from the top. Both ignore input so that taps on them reach the tile. The caption
// "50%" is fixed text and has to be changed together with the fill of 0.5f.
void buildRing(Engine& e, SceneObject& tile) {
  auto& track = at(e, tile, "RingTrack", 160, 146, 136, 136);
  auto& trackImage = track.add<ui::Image>(Color{1, 1, 1, 0.22f});
  trackImage.setShape(ui::ShapeKind::Ring);
  trackImage.setRingThickness(18);
  trackImage.setInputFilter(ui::InputFilter::Ignore);
  auto& ring = at(e, tile, "Ring", 160, 146, 136, 136);
  auto& ringImage = ring.add<ui::Image>(kRing);
  ringImage.setShape(ui::ShapeKind::Ring);
  ringImage.setRingThickness(18);
  ringImage.setFill(ui::FillSpec{ui::FillMethod::Radial360, ui::FillOrigin::Top, true, 0.5f});
  ringImage.setInputFilter(ui::InputFilter::Ignore);
  text(fill(e, ring, "Percent"), "50%", 34, kInk, ui::Alignment::Center, true);
}

// The track carries the slider and takes the input; the bar and the knob ignore it so that a press
// on them still reaches the track. The tile's sample label is passed in as the readout.
void buildSlider(Engine& e, SceneObject& tile, SceneObject& valueLabel) {
  auto& track = at(e, tile, "Slider", 160, 172, 236, 40);
  rounded(track, Color{0, 0, 0, 0.25f}, 20);
  auto& slider = track.add<ui::Slider>();
  auto& fillBar = fill(e, track, "Fill");
  rounded(fillBar, Color{1, 1, 1, 0.6f}, 20).setInputFilter(ui::InputFilter::Ignore);
  auto& handle = e.create("Handle", &track);
  handle.rect().anchorMin = handle.rect().anchorMax = {0, 0.5f};
  handle.rect().size = {52, 52};
  auto& knob = handle.add<ui::Image>(kInk);
  knob.setShape(ui::ShapeKind::Ellipse);
  knob.setInputFilter(ui::InputFilter::Ignore);
  slider.setFill(&fillBar);
  slider.setHandle(&handle);
  // Set before the listener exists, so the label is not written here; buildTile gives it the
  // matching "60%".
  slider.setValue(0.6f, false);
  engine::Ref<ui::Label> value(valueLabel.get<ui::Label>());
  slider.addValueChangedListener([value](float v) {
    // Adding 0.5 before the cast rounds to the nearest percent: 0.376 gives 38.1 and so 38%, where
    // the cast alone would give 37.
    if (value) value->setText(std::to_string(static_cast<int>(v * 100 + 0.5f)) + "%");
  });
}

// Builds tile n, counted from 1; n must be 1 to 12, or the table is read out of bounds.
void buildTile(Engine& e, SceneObject& grid, int n) {
  const TileContent& content = kTiles[n - 1];
  Color color = Color::rgb(content.color);
  auto& tile = e.create("Tile" + std::to_string(n), &grid);
  tile.rect().size = {kTileW, kTileH};
  rounded(tile, color, 40);
  tile.add<ui::Button>().addClickListener([&e, n] { setStatus(e, "Tapped Tile " + std::to_string(n)); });
  if (n == 12) tile.add<ui::Shine>();

  auto& badge = at(e, tile, "Number", 50, 50, 56, 56);
  badge.add<ui::Image>(Color{1, 1, 1, 0.2f}).setShape(ui::ShapeKind::Ellipse);
  text(fill(e, badge, "Label"), std::to_string(n), 28, kInk, ui::Alignment::Center, true);
  text(at(e, tile, "Title", 196, 50, 200, 48), content.title, 30, Color{1, 1, 1, 0.88f}, ui::Alignment::Left);

  auto& sample = at(e, tile, "Sample", 160, 146, 288, 120);
  auto& label = n == 10 ? sample.add<ui::RichLabel>(content.sample) : sample.add<ui::Label>(content.sample);
  label.setColor(kInk);
  // Tile 10 stays regular so that the bold tag in its own text makes a visible difference.
  label.setBold(n != 10);
  label.setBestFit(26, 58);
  label.shadowColor = Color{0, 0, 0, 0.25f};
  if (n == 5) buildRing(e, tile);
  if (n == 11) {
    // Here the sample label becomes the slider's readout. Shrunk to 70 high and moved up to 96, it
    // ends at 131, clear of the knob, whose top is at 172 - 26 = 146.
    label.setText("60%");
    sample.rect().size.y = 70;
    sample.rect().position.y = -96;
    buildSlider(e, tile, sample);
  }

  auto& button = pill(e, tile, "Button", 160, 250, 196, 64, Color{1, 1, 1, 0.94f}, "Play", color);
  button.addClickListener([&e, n] { setStatus(e, "Played Tile " + std::to_string(n)); });
}

void buildGrid(Engine& e, SceneObject& root) {
  // The height is 4 * 300 + 3 * 24 = 1272, so the grid runs from 300 to 1572 and ends 28 above the
  // scroll view, whose top is at 1725 - 125 = 1600.
  float width = 3 * kTileW + 2 * kGap, height = 4 * kTileH + 3 * kGap;
  auto& grid = at(e, root, "Grid", 540, kGridTop + height / 2, width, height);
  auto& layout = grid.add<ui::GridLayout>();
  layout.cellSize = {kTileW, kTileH};
  layout.spacing = {kGap, kGap};
  layout.columns = 3;
  for (int n = 1; n <= 12; ++n) buildTile(e, grid, n);
}

// ---- scroll

void buildScroll(Engine& e, SceneObject& root) {
  constexpr float kWidth = 1008, kHeight = 250, kInset = 14;
  auto& scroll = at(e, root, "Scroll", 540, 1725, kWidth, kHeight);
  rounded(scroll, kSurface, 36);
  auto& view = scroll.add<ui::ScrollView>();
  view.vertical = false;
  // Pages are clipped inside the frame's padding, clear of its rounded corners.
  auto& viewport = fill(e, scroll, "Viewport");
  viewport.rect().size = {-2 * kInset, -2 * kInset};
  view.setViewport(&viewport);
  view.setClipping(true);

  float pageW = kWidth - 2 * kInset, pageH = kHeight - 2 * kInset;
  auto& content = e.create("Content", &viewport);
  content.rect().anchorMin = content.rect().anchorMax = {0, 0.5f};
  // The pivot on the left edge keeps the first page in place while fitContent widens the row to
  // the right.
  content.rect().pivot = {0, 0.5f};
  content.rect().size = {pageW, pageH};
  auto& row = content.add<ui::HorizontalLayout>();
  row.fitContent = true;
  row.controlCrossSize = true;
  view.setContent(&content);

  const unsigned colors[4] = {0x7c4dff, 0x00b8d4, 0x00c853, 0xff6d00};
  for (int i = 0; i < 4; ++i) {
    auto& page = e.create("Page" + std::to_string(i + 1), &content);
    page.add<ui::LayoutElement>().preferredWidth = pageW;
    auto& card = fill(e, page, "Card");
    card.rect().size = {-12, 0};
    rounded(card, Color::rgb(colors[i]), 26).setInputFilter(ui::InputFilter::Ignore);
    auto& title = fill(e, card, "Title");
    // Title and hint both stretch over the card and are told apart by inset and offset: the title
    // is 222 - 80 = 142 high and moved up by 22, the hint 112 high and moved down by 40.
    title.rect().size = {-60, -80};
    title.rect().position = {0, 22};
    text(title, "Page " + std::to_string(i + 1), 50, kInk, ui::Alignment::Left, true);
    auto& hint = fill(e, card, "Hint");
    hint.rect().size = {-60, -110};
    hint.rect().position = {0, -40};
    text(hint, i < 3 ? "Swipe for more" : "That's all", 32, Color{1, 1, 1, 0.8f}, ui::Alignment::Left);
  }
}

// ---- popup

void openPopup(Engine& e) {
  auto* popup = e.find("Canvas/Popup");
  // An open popup is left alone, so a second call does not restart the fade.
  if (!popup || popup->activeSelf()) return;
  popup->setActive(true);
  if (auto* backdrop = popup->get<ui::Image>()) {
    backdrop->setAlpha(0);
    ui::fadeTo(*backdrop, 0.55f, 0.2f).realTime();
  }
  // The close button is a sibling of the panel, not its child, so it has to be scaled separately.
  for (const char* part : {"Panel", "CloseBtn"})
    if (auto* o = popup->child(part)) {
      o->rect().scale = {0.92f, 0.92f, 1};
      tween::Tweens::of(e).scale(*o, 1.f, 0.22f).ease(tween::Ease::OutCubic).realTime();
    }
}

// Left active, unlike the side menu, so the gallery starts with the popup open. The close button
// is placed in the popup's coordinates: centred at 1310, it ends at 1360, 40 above the panel's
// bottom edge at 1400.
void buildPopup(Engine& e, SceneObject& root) {
  auto& popup = fill(e, root, "Popup");
  popup.add<ui::Image>(Color{0, 0, 0, 0.55f});

  constexpr float kCenterY = 1150;
  auto& panel = at(e, popup, "Panel", 540, kCenterY, 840, 500);
  rounded(panel, Color::rgb(0xfdfdff), 48);
  text(at(e, panel, "Title", 420, 96, 720, 72), "A popup", 50, Color::rgb(0x1b1f2b), ui::Alignment::Left, true);
  text(at(e, panel, "Message", 420, 226, 720, 150),
       "Its backdrop covers the screen, so taps on the grid beneath it are blocked. Close it to try the tiles.",
       34, Color::rgb(0x5a6175), ui::Alignment::TopLeft);

  auto& close = pill(e, popup, "CloseBtn", 540, kCenterY + 160, 340, 100, kAccent, "Close", kInk);
  close.shortcutKey = "Escape";
  close.addClickListener([&e] {
    if (auto* p = e.find("Canvas/Popup")) p->setActive(false);
    setStatus(e, "Popup closed");
  });
}

// ---- side menu

void buildSideMenu(Engine& e, SceneObject& root) {
  // Created before the drawer so that it lies beneath it but over the rest of the gallery. It
  // starts inactive, like the drawer.
  auto& backdrop = fill(e, root, "MenuBackdrop");
  backdrop.add<ui::Image>(Color{0, 0, 0, 0.45f});
  backdrop.setActive(false);

  auto& menu = e.create("Menu", &root);
  auto& r = menu.rect();
  // Tied to the left edge over the full height: anchors 0 to 1 with a height of 0 follow the
  // canvas, and only the width of 660 is fixed.
  r.anchorMin = {0, 0};
  r.anchorMax = {0, 1};
  r.pivot = {0, 0.5f};
  r.size = {660, 0};
  menu.add<ui::Image>(kSurface);
  auto& side = menu.add<ui::SideMenu>();
  side.setBackdrop(&backdrop);
  backdrop.add<ui::Button>().addClickListener([&e] {
    if (auto* m = e.find("Canvas/Menu")) m->get<ui::SideMenu>()->close();
  });

  text(at(e, menu, "Title", 330, 130, 560, 80), "Menu", 56, kInk, ui::Alignment::Left, true);
  auto& list = at(e, menu, "Items", 330, 560, 580, 700);
  auto& column = list.add<ui::VerticalLayout>();
  column.spacing = 20;
  column.controlCrossSize = true;
  for (const char* item : {"Home", "Favourites", "Settings", "About"}) {
    auto& entry = e.create(item, &list);
    entry.rect().size = {580, 120};
    rounded(entry, kSurfaceRaised, 30);
    entry.add<ui::Button>().addClickListener([&e, item] {
      // item points to a string literal, which lives for the whole program, so the listener can
      // keep the pointer.
      setStatus(e, std::string("Menu: ") + item);
      if (auto* m = e.find("Canvas/Menu")) m->get<ui::SideMenu>()->close();
    });
    auto& caption = fill(e, entry, "Label");
    caption.rect().size = {-64, 0};
    text(caption, item, 40, kInk, ui::Alignment::Left);
  }
  menu.setActive(false);
}

void buildGallery(Engine& e) {
  // The name matters: the listeners find their targets by paths beginning with "Canvas/".
  auto& root = e.create("Canvas");
  root.add<ui::Canvas>().background = kBackground;
  buildHeader(e, root);

  text(at(e, root, "Status", 330, 258, 600, 64), "Tap a tile", 40, kInkSoft, ui::Alignment::Left);
  pill(e, root, "PopupBtn", 880, 258, 260, 76, kSurfaceRaised, "Show popup", kInk).addClickListener([&e] {
    openPopup(e);
  });

  buildGrid(e, root);
  buildScroll(e, root);
  // Built last so that popup and drawer cover the grid and the scroll view.
  buildPopup(e, root);
  buildSideMenu(e, root);
}

}  // namespace

void registerUiGallery(Engine& engine) { engine.registerScene(kUiGalleryScene, buildGallery); }

}  // namespace mb::scenes
