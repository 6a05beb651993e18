/*
 * Reads the deployment settings at each call and builds package ids and store addresses from them,
 * keeping no copy.
 */
#include "menus/app_links.h"

#include "platform/store/settings.h"

namespace mb {

namespace {
constexpr const char* kOwnPackageId = "com.memeboard.soundboard";
}  // namespace

std::string AppPackageId() { return store::settings().get("app_package_id", kOwnPackageId); }

std::string StorePageUrl(std::string_view packageId) {
  return store::settings().get("store_page_url_prefix") + std::string(packageId);
}

std::vector<std::string> CrossPromotionPackages() {
  std::vector<std::string> packages;
  const std::string list = store::settings().get("cross_promo_package_ids");
  size_t begin = 0;
  // With "a,,b", begin goes 0, 2, 3 and then 5, past the size of 4; the empty piece at 2 is
  // skipped.
  while (begin <= list.size()) {
    size_t end = list.find(',', begin);
    if (end == std::string::npos) end = list.size();
    if (end > begin) packages.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
  return packages;
}

}  // namespace mb
