// Labels that show a table key's text in the current language and redraw on every language change:
// LocalizationText for a plain label, LocalizationRichText for a rich-text label, each on the same
// scene object as its label. A key without text shows the key itself; an empty text leaves the
// label as it is. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "localization/color_markup.h"
#include "localization/custom_localization.h"
#include "platform/engine/engine.h"
#include "platform/ui/label.h"

namespace mb {

template <class LabelT>
class LocalizedLabel : public engine::Component {
 public:
  std::string key;
  bool autoDisplayOnAwake = true;
  LabelT* text = nullptr;

  LocalizedLabel() = default;
  explicit LocalizedLabel(bool autoDisplay) : autoDisplayOnAwake(autoDisplay) {}

  // Authoring: the key this label shows (shown at once if the label is already live).
  LocalizedLabel& setKey(std::string k) {
    key = std::move(k);
    if (text) CreateValue();
    return *this;
  }

  void CreateValue() {
    std::optional<std::string> value = CustomLocalization::Get(key);
    SetText(value ? *value : key);
  }
  void OnUpdateLanguage(LanguageType) { CreateValue(); }

  void ApplyTextWithKey(std::string k) {
    FindLabel();
    key = std::move(k);
    CreateValue();
  }
  // Shows the key's text with its parenthesised span in colour; a key without text changes nothing
  // on screen but is kept for the next redraw.
  void ApplyTextColorWithKey(std::string k, std::string_view colorHex) {
    FindLabel();
    key = std::move(k);
    std::optional<std::string> value = CustomLocalization::Get(key);
    if (!value) return;
    if (text) text->setText(ColorMarkup(*value, colorHex));
  }

  void SetText(const std::optional<std::string>& value) {
    if (!value || value->empty() || !text) return;
    text->setText(*value);
  }
  std::string GetText() const { return text ? text->text() : std::string(); }

 protected:
  void awake() override {
    FindLabel();
    if (autoDisplayOnAwake) CreateValue();
    subscription_ = CustomLocalization::UpdateLanguageEvent.subscribe([this](LanguageType l) { OnUpdateLanguage(l); });
  }
  void onDestroy() override { CustomLocalization::UpdateLanguageEvent.unsubscribe(subscription_); }

 private:
  void FindLabel() {
    if (!text) text = object().template get<LabelT>();
  }
  Event<LanguageType>::Id subscription_ = 0;
};

class LocalizationText : public LocalizedLabel<ui::Label> {
 public:
  using LocalizedLabel::LocalizedLabel;
  // Fonts are picked by script in the renderer; a label has no font of its own to set.
  void SetFont(const Font&) {}
};

class LocalizationRichText : public LocalizedLabel<ui::RichLabel> {
 public:
  using LocalizedLabel::LocalizedLabel;
  void SetFont(const Font&) {}
};

}  // namespace mb
