#include "platform/os/url_opener.h"

#include "platform/os/os.h"
#include "platform/store/log.h"

namespace mb::os {

bool openUrl(const std::string& url) {
  if (url.empty()) return false;
  // On the desktop openFolder is exactly "xdg-open ADDRESS" through the launcher, and xdg-open hands
  // any address to its default handler.
  store::Status opened = onPhone() ? phone()->openUrl(url) : openFolder(url);
  if (!opened) log::warning("cannot open " + url + ": " + opened.error());
  return opened.ok();
}

}  // namespace mb::os
