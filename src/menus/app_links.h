// The app's addresses outside itself, from the deployment settings: its own store package id, the store
// page of a package and the cross-promoted apps. Read-only after start-up; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mb {

// The setting "app_package_id"; the app's own id when it is not deployed.
std::string AppPackageId();
// The setting "store_page_url_prefix" followed by `packageId`.
std::string StorePageUrl(std::string_view packageId);
// The setting "cross_promo_package_ids", split at its commas; empty pieces are left out.
std::vector<std::string> CrossPromotionPackages();

}  // namespace mb
