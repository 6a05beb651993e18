/*
 * Holds the builders that the loading screens are composed from. They stack: node makes a sized
 * object, panel and circle put an image on it, button adds a clickable component and a caption to
 * a panel, and popup joins a stretched root, a backdrop and a panel. Each returns references to
 * what it made, so callers can go on configuring the parts or add children to them.
 */
#include "scenes/loading/scene_kit.h"

#include "scenes/loading/theme.h"

namespace mb::scenes {

engine::SceneObject& node(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position) {
  auto& o = parent.engine().create(std::move(name), &parent);
  o.rect().size = size;
  o.rect().position = position;
  return o;
}

engine::SceneObject& stretched(engine::SceneObject& parent, std::string name) {
  auto& o = parent.engine().create(std::move(name), &parent);
  o.rect().stretch();
  return o;
}

ui::Image& panel(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position, Color color,
                 float cornerRadius) {
  auto& image = node(parent, std::move(name), size, position).add<ui::Image>(color);
  image.setCornerRadius(cornerRadius);
  return image;
}

ui::Image& circle(engine::SceneObject& parent, std::string name, float diameter, Vec2 position, Color color) {
  auto& image = node(parent, std::move(name), {diameter, diameter}, position).add<ui::Image>(color);
  image.setShape(ui::ShapeKind::Ellipse);
  return image;
}

namespace {
// A template lets plain and rich labels share one styling routine and keeps the concrete type,
// which the overloads of localized depend on.
template <class L>
L& styled(L& label, const LabelStyle& style) {
  label.setFontSize(style.fontSize);
  label.setColor(style.color);
  label.setBold(style.bold);
  label.setAlignment(style.alignment);
  // Long translations may shrink to 60 percent of the style's size before they run out of room: a
  // 72 title can go down to 43.2.
  label.setBestFit(style.fontSize * 0.6f, style.fontSize);
  return label;
}
}  // namespace

ui::Label& label(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position, const LabelStyle& style) {
  return styled(node(parent, std::move(name), size, position).add<ui::Label>(), style);
}

ui::RichLabel& richLabel(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position,
                         const LabelStyle& style) {
  return styled(node(parent, std::move(name), size, position).add<ui::RichLabel>(), style);
}

LocalizationText& localized(ui::Label& label) { return label.object().add<LocalizationText>(); }
LocalizationRichText& localized(ui::RichLabel& label) { return label.object().add<LocalizationRichText>(); }

ButtonParts button(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position, Color fill,
                   const LabelStyle& caption, float cornerRadius) {
  auto& background = panel(parent, std::move(name), size, position, fill, cornerRadius);
  auto& clickable = background.object().add<ui::Button>();
  // The caption is inset by 20 units at each side and 10 at top and bottom, so a 430 by 150 button
  // has a 390 by 130 text area. Buttons must be larger than 40 by 20.
  auto& text = label(background.object(), "Text", {size.x - 40, size.y - 20}, {}, caption);
  return {clickable, background, text};
}

ButtonParts primaryButton(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position) {
  // A radius of half the height gives fully round ends, for example 70 on a button 140 high.
  return button(parent, std::move(name), size, position, theme::accent, {theme::buttonTextSize, theme::ink, true},
                size.y / 2);
}

ui::Image& adBadge(engine::SceneObject& button, Vec2 position) {
  ui::Image& badge = panel(button, "AdBadge", {170, 60}, position, Color::rgb(0xff4d6d), 30);
  localized(label(badge.object(), "Text", {156, 50}, {}, {34, Color::rgb(0xffffff), true})).setKey("label_ad");
  return badge;
}

PopupParts popup(engine::SceneObject& canvas, std::string name, Vec2 panelSize, Color dim, Color panelColor,
                 float cornerRadius) {
  auto& root = stretched(canvas, std::move(name));
  stretched(root, "Backdrop").add<ui::Image>(dim);
  auto& body = panel(root, "Panel", panelSize, {}, panelColor, cornerRadius);
  // The root is switched off before the caller adds its components and contents, so their onEnable
  // waits until the popup is opened.
  root.setActive(false);
  return {root, body};
}

// Reads the label's key anew at each enable, so a key set after this component was added is still
// used. Without a LocalizationRichText on the object it does nothing.
void ColorMarkupOnShow::onEnable() {
  if (auto* text = object().get<LocalizationRichText>()) text->ApplyTextColorWithKey(text->key, colorHex_);
}

}  // namespace mb::scenes
