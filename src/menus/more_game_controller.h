// MoreGameController: a button that opens the store page of another app, `package` + the setting
// "store_page_url_prefix", through the platform's URL opener. Main thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace mb {

class MoreGameController : public engine::Component {
 public:
  std::string package;  // the store package id, set when the screen is authored

  void opengame();
};

}  // namespace mb
