/*
 * Builds the tutorial popup as three pages side by side in a horizontally scrolling row, with
 * three dots below. The masked viewport is exactly one page wide, so one page fills it at a time.
 * The PopupTutorial component on the root receives the viewport, the row, the scroll view, the dot
 * holder and the two dot colours. Each page comes from the same helper, and the caller then fills
 * in its texts.
 */
#include "platform/store/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "scenes/loading/loading_popups.h"
#include "scenes/loading/scene_kit.h"
#include "scenes/loading/theme.h"
#include "soundboard/popup_tutorial.h"

namespace mb::scenes {

namespace {

constexpr Vec2 kPanel{960, 1400};
// The width serves as viewport width, page width and distance between pages, so these three stay
// equal when it changes.
constexpr Vec2 kPage{880, 1180};
constexpr float kDotSize = 32;
constexpr float kDotStep = 64;

// Holds references to objects that live in the scene, so dropping a Page after its texts are set
// destroys nothing.
struct Page {
  engine::SceneObject& root;
  ui::Label& title;
  engine::SceneObject& body;  // where the caller puts the page's text
  ButtonParts button;
};

// One page of the row, at place `index`: a picture card, a title, the text area and the page button.
Page page(engine::SceneObject& row, int index, const char* picture, Color cardColor) {
  auto& root = row.engine().create("Page" + std::to_string(index + 1), &row);
  root.rect().anchorMin = root.rect().anchorMax = {0, 0.5f};
  // With anchor and pivot on the left, position.x is the distance from the row's left edge to the
  // page's: page index 2 starts at 880 * 2 = 1760.
  root.rect().pivot = {0, 0.5f};
  root.rect().size = kPage;
  root.rect().position = {kPage.x * static_cast<float>(index), 0};
  root.add<ui::LayoutElement>();

  auto& card = panel(root, "Card", {440, 440}, {0, 320}, cardColor, 80);
  // Cards lean alternately: -4, 4 and -4 degrees for the three pages.
  card.object().rect().angles.z = index % 2 == 0 ? -4.f : 4.f;
  auto& image = node(card.object(), "Picture", {360, 360}).add<ui::Image>();
  image.setPicture(store::resources().load<ui::Picture>(picture));
  image.setPreserveAspect(true);

  auto& title = label(root, "Title", {820, 110}, {0, 20}, {theme::titleSize, theme::ink, true});
  auto& body = node(root, "Body", {800, 250}, {0, -180});
  auto parts = primaryButton(root, "PageBtn", {520, 140}, {0, -450});
  return {root, title, body, parts};
}

ui::Label& bodyLabel(engine::SceneObject& body) {
  return label(body, "Text", {800, 250}, {}, {theme::bodySize, theme::muted});
}

}  // namespace

engine::SceneObject& buildTutorial(engine::SceneObject& canvas) {
  auto parts = popup(canvas, "PopupTutorial", kPanel, theme::dim, theme::card, theme::popupCorner);
  auto& tutorial = parts.popup.add<PopupTutorial>();
  tutorial.DotActive = theme::accentDeep;
  tutorial.DotDeactive = theme::chip;
  auto& panel = parts.panel.object();

  auto& viewport = node(panel, "ContentPopup", kPage, {0, 70});
  viewport.add<ui::RectMask>();
  auto& scroll = viewport.add<ScrollViewCustom>();
  scroll.vertical = false;
  auto& row = panel.engine().create("ContentScrollView", &viewport);
  row.rect().anchorMin = row.rect().anchorMax = {0, 0.5f};
  row.rect().pivot = {0, 0.5f};
  // Room for three pages, 2640 units. Another page also means widening the dot holder and
  // extending the dot loop, both of which count to three.
  row.rect().size = {kPage.x * 3, kPage.y};
  scroll.setContent(&row);
  tutorial.ContentPopup = &viewport;
  tutorial.ContentScrollView = &row;
  tutorial.ScrollViewCustom = &scroll;

  Page tap = page(row, 0, "Meme/bruh", Color::rgb(0xffe27a));
  localized(tap.title).setKey("tutorial_title_1");
  localized(bodyLabel(tap.body)).setKey("tutorial_text_1");
  localized(tap.button.caption).setKey("button_next");

  Page modes = page(row, 1, "Meme/combo_x100", Color::rgb(0xc9b6ff));
  localized(modes.title).setKey("tutorial_title_2");
  // This page's text has a coloured span, so it uses a rich label in place of bodyLabel, with the
  // same size and style.
  auto& modesText = richLabel(modes.body, "Text", {800, 250}, {}, {theme::bodySize, theme::muted});
  localized(modesText).setKey("tutorial_text_2");
  modesText.object().add<ColorMarkupOnShow>(theme::linkHex);
  localized(modes.button.caption).setKey("button_next");

  Page save = page(row, 2, "Meme/certified_banger", Color::rgb(0xa8f0d2));
  localized(save.title).setKey("tutorial_title_3");
  localized(bodyLabel(save.body)).setKey("tutorial_text_3");
  localized(save.button.caption).setKey("tutorial_start");

  auto& dots = node(panel, "SwipeRect", {kDotStep * 3, kDotSize}, {0, -590});
  // Subtracting 1 centres the dots on the holder: x is -64, 0 and 64. They start in the inactive
  // colour and ignore input.
  for (int i = 0; i < 3; ++i)
    circle(dots, "Dot" + std::to_string(i + 1), kDotSize, {kDotStep * static_cast<float>(i - 1), 0}, theme::chip)
        .setInputFilter(ui::InputFilter::Ignore);
  tutorial.SwipeRect = &dots;
  return parts.popup;
}

}  // namespace mb::scenes
