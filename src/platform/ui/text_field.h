// TextField: a one-line text entry. A click gives it the keyboard; while it has it, typed text
// (Input::text) goes in, Backspace takes the last character off, Escape raises cancelled, and Return
// or Tab gives the keyboard back. The keys that type (letters, digits, Space, Backspace) are its own while it
// has the keyboard, so no shortcut fires as the user types. The label shows the text; the placeholder
// object shows while the text is empty. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"

namespace mb::ui {

class TextField : public Widget {
 public:
  static constexpr size_t kMaxBytes = 200;

  Label* label = nullptr;
  engine::SceneObject* placeholder = nullptr;
  Event<std::string> changed;  // after every edit, with the whole text
  Event<> cancelled;           // Escape while it has the keyboard

  const std::string& text() const { return text_; }
  // Replaces the text; raises changed when it differs and `notify` is set.
  void setText(std::string text, bool notify = true);
  bool hasKeyboard() const { return focused_ && isActiveAndEnabled(); }
  void takeKeyboard() { focused_ = true; }
  void releaseKeyboard() { focused_ = false; }

  bool wantsPointer() const override { return true; }

 protected:
  void awake() override { show(); }
  void onDisable() override { focused_ = false; }
  void onClick(const PointerEvent&) override { takeKeyboard(); }
  bool onKey(std::string_view key) override;
  bool onText(std::string_view utf8) override;

 private:
  void show();

  std::string text_;
  bool focused_ = false;
};

}  // namespace mb::ui
