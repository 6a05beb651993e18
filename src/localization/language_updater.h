// LanguageUpdater: remembers the current and the previous language; nothing acts on them.
#pragma once

#include "localization/language_type.h"
#include "platform/engine/component.h"

namespace mb {

class LanguageUpdater : public engine::Component {
 public:
  LanguageType currentLanguage = LanguageType::ENGLISH;
  LanguageType previousLanguage = LanguageType::ENGLISH;
};

}  // namespace mb
