/*
 * Gives schedulers without a dialog of their own a request that is already answered: permission()
 * is read once, and the request keeps that value.
 */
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

}  // namespace

std::shared_ptr<PermissionRequest> NotificationScheduler::requestPermission() {
  return std::make_shared<FixedRequest>(permission());
}

}  // namespace mb::os
