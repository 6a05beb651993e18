/*
 * Opens the store page of the package set on the button, or only logs a warning when it is empty.
 */
#include "menus/more_game_controller.h"

#include "menus/app_links.h"
#include "platform/os/url_opener.h"
#include "platform/store/log.h"

namespace mb {

void MoreGameController::opengame() {
  if (package.empty()) {
    log::warning("more games: no package set");
    return;
  }
  os::openUrl(StorePageUrl(package));
}

}  // namespace mb
