// The chosen output device went away: one notice naming it, while the hub is up; its return shows none.
#include <gtest/gtest.h>

#include "localization/custom_localization.h"
#include "menus/hub_world.h"
#include "menus/output_notice.h"
#include "menus/popup_notification.h"

namespace mb {
namespace {

TEST(OutputNotice, ALostDeviceIsNamedAndItsReturnShowsNothing) {
  testing::HubWorld world;
  CustomLocalization::Load();
  ReportOutputChange({audio::OutputChange::Kind::Lost, "USB Headset"});  // no hub yet: only logged
  world.boot();
  world.settle();
  PopupNotification& notice = *world.hub().popupNotification;
  ASSERT_FALSE(notice.object().activeSelf());

  ReportOutputChange({audio::OutputChange::Kind::Back, "USB Headset"});
  world.settle();
  EXPECT_FALSE(notice.object().activeSelf());

  ReportOutputChange({audio::OutputChange::Kind::Lost, "USB Headset"});
  world.settle();
  ASSERT_TRUE(notice.object().activeSelf());
  EXPECT_EQ(notice.TitleTxt->text(), "Sound Output Changed");
  EXPECT_EQ(notice.MessageTxt->text(),
            CustomLocalization::Get("output_device_lost").value_or("?") + "\nUSB Headset");
}

}  // namespace
}  // namespace mb
