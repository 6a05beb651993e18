// Small builders for authored screens: rectangles, panels, labels, buttons and popup frames, so a
// screen's layout reads as a list of parts with their sizes and colours. Positions are canvas units
// from the parent's centre (y up) unless a part is stretched. Main thread, inside scene builders.
#pragma once

#include <string>

#include "localization/localization_text.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace mb::scenes {

// A plain rectangle of `size` centred at `position` in its parent.
engine::SceneObject& node(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position = {});
// A rectangle that fills its parent.
engine::SceneObject& stretched(engine::SceneObject& parent, std::string name);

ui::Image& panel(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position, Color color,
                 float cornerRadius = 0);
ui::Image& circle(engine::SceneObject& parent, std::string name, float diameter, Vec2 position, Color color);

struct LabelStyle {
  float fontSize = 48;
  Color color = Color::rgb(0xffffff);
  bool bold = false;
  ui::Alignment alignment = ui::Alignment::Center;
};
ui::Label& label(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position, const LabelStyle& style);
ui::RichLabel& richLabel(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position,
                         const LabelStyle& style);

// Puts a localized-text component on a label's object; the caller gives it its key with setKey.
LocalizationText& localized(ui::Label& label);
LocalizationRichText& localized(ui::RichLabel& label);

struct ButtonParts {
  ui::Button& button;
  ui::Image& background;
  ui::Label& caption;
};
// A rounded button with a caption label named "Text".
ButtonParts button(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position, Color fill,
                   const LabelStyle& caption, float cornerRadius);

// The yellow call-to-action button of popups, with a bold caption.
ButtonParts primaryButton(engine::SceneObject& parent, std::string name, Vec2 size, Vec2 position);
// The red "AD" tag on a button that plays a rewarded video, centred at `position`; wide enough for
// the longest word the languages have for it ("РЕКЛАМА").
ui::Image& adBadge(engine::SceneObject& button, Vec2 position);

// A popup: a full-screen dimming backdrop that blocks what lies beneath, and a panel in the middle.
// The popup object starts inactive; its opener activates it.
struct PopupParts {
  engine::SceneObject& popup;
  ui::Image& panel;
};
PopupParts popup(engine::SceneObject& canvas, std::string name, Vec2 panelSize, Color dim, Color panelColor,
                 float cornerRadius);

// Shows its label's key with the parenthesised span coloured each time the label is shown.
class ColorMarkupOnShow : public engine::Component {
 public:
  explicit ColorMarkupOnShow(std::string colorHex) : colorHex_(std::move(colorHex)) {}

 protected:
  void onEnable() override;

 private:
  std::string colorHex_;
};

}  // namespace mb::scenes
