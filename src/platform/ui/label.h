// Labels: text in a rectangle, plain or with rich-text markup (see rich_text.h). Font size, colour,
// nine alignments, wrapping, best fit between two sizes, an optional drop shadow. The layout is cached
// and redone only when the text, settings, size or pixel scale change. Labels are not hit targets
// (a label on a button lets the press through to the button). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace mb::ui {

class Label : public Graphic {
 public:
  Label() : Graphic(InputFilter::Ignore) { setColor(Color::rgb(0x1f2330)); }
  explicit Label(std::string text) : Label() { text_ = std::move(text); }

  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  float fontSize() const { return settings_.fontSize; }
  void setFontSize(float s) { settings_.fontSize = s; }
  bool bold() const { return settings_.bold; }
  void setBold(bool on) { settings_.bold = on; }
  bool richText() const { return settings_.richText; }
  void setRichText(bool on) { settings_.richText = on; }
  bool wrap() const { return settings_.wrap; }
  void setWrap(bool on) { settings_.wrap = on; }
  Alignment alignment() const { return settings_.alignment; }
  void setAlignment(Alignment a) { settings_.alignment = a; }
  float lineSpacing() const { return settings_.lineSpacing; }
  void setLineSpacing(float s) { settings_.lineSpacing = s; }
  void setBestFit(float minSize, float maxSize) { settings_.bestFit = std::pair{minSize, maxSize}; }
  void clearBestFit() { settings_.bestFit.reset(); }
  const TextSettings& settings() const { return settings_; }

  // A drop shadow behind the text, offset in local units; alpha 0 (the default) draws none.
  Color shadowColor{0, 0, 0, 0};
  Vec2 shadowOffset{0, -3};

  // The layout for a rectangle of `size` drawn at `pixelScale` screen pixels per unit.
  std::shared_ptr<const TextLayout> layout(Vec2 size, float pixelScale) const;
  void draw(DrawBuilder& out, const NodeGeometry& where) const override;

 private:
  std::string text_;
  TextSettings settings_;

  struct Cache {
    std::string text;
    TextSettings settings;
    Vec2 size;
    float pixelScale = 0;
    uint64_t measurer = 0;
    std::shared_ptr<const TextLayout> layout;
  };
  mutable Cache cache_;
};

// A label that reads rich-text markup from the start.
class RichLabel : public Label {
 public:
  RichLabel() { setRichText(true); }
  explicit RichLabel(std::string text) : RichLabel() { setText(std::move(text)); }
};

}  // namespace mb::ui
