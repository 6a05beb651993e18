// A data folder that cannot be written: the user is told once that nothing is being kept.
#include <gtest/gtest.h>

#include "core/installed.h"
#include "core/main_use_info.h"
#include "localization/custom_localization.h"
#include "menus/hub_world.h"
#include "menus/popup_notification.h"
#include "menus/unsaved_notice.h"
#include "platform/store/files.h"
#include "platform/store/prefs.h"

namespace mb {
namespace {

TEST(UnsavedNotice, TheFirstFailedWriteWithTheHubUpShowsItOnce) {
  testing::HubWorld world;
  CustomLocalization::Load();
  world.boot();
  world.settle();
  ResetUnsavedDataNotice();
  // A store whose folder is a file: it works in memory and every save fails.
  const auto blocker = world.env.dataDir() / "blocked";
  ASSERT_TRUE(store::files::writeText(blocker, "").ok());
  testing::InstalledPrefs blocked(blocker / "prefs.db");
  core::ServiceScope reported(core::servicesWith({.writeFailures = ReportUnsavedData}));

  PopupNotification& notice = *world.hub().popupNotification;
  EXPECT_FALSE(notice.object().activeSelf());
  MainUseInfo::Instance().Coins(20);
  world.settle();
  ASSERT_TRUE(notice.object().activeSelf());
  EXPECT_EQ(notice.TitleTxt->text(), CustomLocalization::Get("unsaved_data_title").value_or("?"));
  EXPECT_EQ(notice.MessageTxt->text(), CustomLocalization::Get("unsaved_data").value_or("?"));
  EXPECT_EQ(notice.TitleTxt->text(), "Progress Not Saved");

  notice.object().setActive(false);
  MainUseInfo::Instance().Coins(10);
  world.settle();
  EXPECT_FALSE(notice.object().activeSelf()) << "once a run";
  ResetUnsavedDataNotice();
}

}  // namespace
}  // namespace mb
