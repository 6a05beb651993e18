#include "platform/ui/text_field.h"

namespace mb::ui {

namespace {

// SDL's names of keys that type: one character ("T", "5", "/"), Space, Backspace.
bool types(std::string_view key) {
  return key.size() == 1 || key == "Space" || key == "Backspace" || key.starts_with("Keypad ");
}

// The length of the last UTF-8 character of a non-empty text.
size_t lastCharLength(const std::string& s) {
  size_t n = 1;
  while (n < s.size() && (static_cast<unsigned char>(s[s.size() - n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

void TextField::setText(std::string text, bool notify) {
  if (text == text_) return;
  text_ = std::move(text);
  show();
  if (notify) changed(text_);
}

bool TextField::onKey(std::string_view key) {
  if (!focused_) return false;
  if (key == "Escape") {
    cancelled();
    return true;
  }
  if (key == "Return" || key == "Keypad Enter") {
    focused_ = false;
    return true;
  }
  if (key == "Tab" || key == "Shift+Tab") {  // the focus ring moves on, and the keys are shortcuts again
    focused_ = false;
    return false;
  }
  if (key == "Backspace" && !text_.empty()) setText(text_.substr(0, text_.size() - lastCharLength(text_)));
  return types(key);
}

bool TextField::onText(std::string_view utf8) {
  if (!focused_) return false;
  // Control characters never come as typed text; a paste that would pass the limit is dropped whole.
  for (char c : utf8)
    if (static_cast<unsigned char>(c) < 0x20) return true;
  if (text_.size() + utf8.size() <= kMaxBytes) setText(text_ + std::string(utf8));
  return true;
}

void TextField::show() {
  if (label) label->setText(text_);
  if (placeholder) placeholder->setActive(text_.empty());
}

}  // namespace mb::ui
