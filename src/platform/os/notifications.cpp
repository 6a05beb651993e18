#include "platform/os/notifications.h"


namespace mb::os {

namespace {

class FixedRequest : public PermissionRequest {
 public:
  explicit FixedRequest(NotificationPermission status) : status_(status) {}
  NotificationPermission status() const override { return status_; }

 private:
  NotificationPermission status_;
};

NotificationScheduler* g_installed = nullptr;

}  // namespace

std::shared_ptr<PermissionRequest> NotificationScheduler::requestPermission() {
  return std::make_shared<FixedRequest>(permission());
}

NotificationScheduler& notifications() {
  static NotificationScheduler none;
  return g_installed ? *g_installed : none;
}

void setNotifications(NotificationScheduler* scheduler) { g_installed = scheduler; }

}  // namespace mb::os
