// What the main menu hands to the platform's URL opener: the feedback e-mail with its escaped subject and
// body, the policy page and the store pages, on the desktop (xdg-open through the launcher) and on a phone
// (the bridge); and the notice when the desktop's handler fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/installed.h"
#include "localization/custom_localization.h"
#include "menus/handoff_notice.h"
#include "menus/hub_world.h"
#include "menus/popup_notification.h"
#include "rewards/daily_bonus_calendar.h"
#include "platform/os/phone/scripted_bridge.h"
#include "platform/os/url_opener.h"
#include "platform/store/files.h"
#include "platform/store/prefs.h"
#include "platform/store/settings.h"
#include "services/remote_config.h"
#include "startup/popup_policy.h"

namespace mb {
namespace {

using testing::HubWorld;

// Boots the hub with settings made for the tests, taps menu entries by scene path and compares the
// addresses that come out at the other end of the hand-off. MenuLinks runs its tests once as
// desktop and once as phone, and Opened hides which side recorded the addresses. UrlOpener calls
// os::openUrl directly and checks its result. FailedHandler swaps the recording launcher for the
// real one, puts a failing xdg-open first on PATH and waits for the notice. Both fixtures write
// settings and prefs before boot(), so the scene starts with them.
constexpr const char* kSupport = "help@memeboard.test";

// The addresses handed over so far, from the launcher's argument lists or the phone's record.
struct Opened {
  HubWorld& world;
  // Null on the desktop, which makes urls() read the world's recorded launches instead.
  const os::ScriptedPhoneBridge* phone;
  std::vector<std::string> urls() const {
    if (phone) return phone->urlsOpened;
    std::vector<std::string> out;
    for (const auto& argv : world.launches) {
      EXPECT_EQ(argv.size(), 2u);
      EXPECT_EQ(argv.front(), "xdg-open") << "started with an argument list, never through a shell";
      out.push_back(argv.back());
    }
    return out;
  }
};

class MenuLinks : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    store::settings().override("support_email", kSupport);
    store::settings().override("policy_page_url", "https://memeboard.test/privacy");
    store::settings().override("store_page_url_prefix", "https://store.test/app?id=");
    store::settings().override("cross_promo_package_ids", "com.test.one,com.test.two,com.test.three");
    // The bridge goes in before boot(), so the hub already starts on the phone backend. On the
    // desktop the optional stays empty.
    if (onPhone()) onPhone_.emplace(phone_);
    store::prefs().setInt("COUNTDAY", 0);
    store::prefs().setInt("DAY1", 2);
    // Stamped with the world's virtual day, not the real date, so that it matches the clock the
    // hub runs on.
    store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
    world_.boot();
    world_.settle();
  }
  bool onPhone() const { return GetParam(); }
  Opened opened() { return {world_, onPhone() ? &phone_ : nullptr}; }

  os::ScriptedPhoneBridge phone_;
  HubWorld world_;
  // Declared last and so destroyed first, while the bridge it refers to still exists.
  std::optional<testing::InstalledBackend> onPhone_;
};

TEST_P(MenuLinks, FeedbackMailCarriesTheEscapedSubjectAndTheDeviceLines) {
  world_.openMenu();
  world_.tap("**/SlideMenu/**/ContactWithUSBtn");

  std::vector<std::string> urls = opened().urls();
  ASSERT_EQ(urls.size(), 1u);
  const std::string& url = urls[0];
  // Escapes use lower-case hex: an opening bracket becomes %5b, a colon %3a and a line break
  // %0d%0a.
  const std::string head = std::string("mailto:") + kSupport +
                           "?subject=Question%20on%20this%20Awesome%20App%20-%20%5bZINGOTAP%5d"
                           "&body=%5bZINGOTAP%5d%3a%20Please%20capture%20your%20screenshot";
  EXPECT_EQ(url.substr(0, head.size()), head);
  // The match stops after the DeviceModel label, because its value depends on the machine.
  EXPECT_NE(url.find("%0d%0aPackage%3a%20com.memeboard.soundboard%0d%0aVersion%3a%201.0.0%0d%0aLevel%3a%20%0d%0a"
                     "DeviceModel%3a%20"),
            std::string::npos)
      << url;
  EXPECT_TRUE(url.ends_with("%0d%0aMy%20question%20is%3a%0d%0a")) << url;
  // A raw space would mean that some part, such as the device lines, went in unescaped.
  EXPECT_EQ(url.find(' '), std::string::npos);
}

TEST_P(MenuLinks, PolicyEntryAndOtherAppsOpenTheirPages) {
  world_.openMenu();
  world_.tap("**/SlideMenu/**/PrivacyBtn");
  world_.tap("**/SlideMenu/**/CrossPromotion1Btn");
  world_.tap("**/SlideMenu/**/CrossPromotion3Btn");
  // This static value outlives the test, so it is saved here and put back after the click.
  const std::string savedMoreGames = RemoteConfig::urlMoreGame;
  RemoteConfig::urlMoreGame = "https://more.test/games";
  world_.hub().OnMOREGAMEBtnClick();
  RemoteConfig::urlMoreGame = savedMoreGames;

  // The button's number picks from the comma-separated ids: 1 gives com.test.one and 3 gives
  // com.test.three, each appended to the store prefix.
  EXPECT_EQ(opened().urls(),
            (std::vector<std::string>{"https://memeboard.test/privacy", "https://store.test/app?id=com.test.one",
                                      "https://store.test/app?id=com.test.three", "https://more.test/games"}));
}

TEST_P(MenuLinks, PolicyNoticeOfTheLoadingSceneUsesTheSameOpener) {
  engine::SceneObject& holder = world_.engine.create("PopupPolicy");
  // The click handler is called on a component added by hand, so the loading scene itself is not
  // needed.
  holder.add<PopupPolicy>().OnPolicyLinkBtnClick();
  EXPECT_EQ(opened().urls(), std::vector<std::string>{"https://memeboard.test/privacy"});
}

INSTANTIATE_TEST_SUITE_P(Platforms, MenuLinks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Phone" : "Desktop"; });

TEST(UrlOpener, ReportsWhetherTheAddressWasHandedOver) {
  HubWorld world;
  EXPECT_TRUE(os::openUrl("https://memeboard.test/"));
  EXPECT_FALSE(os::openUrl("")) << "an empty address starts nothing";
  EXPECT_EQ(world.launches.size(), 1u);

  core::ServiceScope refusing(core::servicesWith(
      {.launcher = [](const std::vector<std::string>&) { return store::Status(store::Error{"no xdg-open"}); }}));
  EXPECT_FALSE(os::openUrl("https://memeboard.test/"));
  // The one entry comes from the refused launch; the empty address above left none.
  EXPECT_EQ(os::takeFailedHandoffs().size(), 1u) << "the user is told, by the hub's notice";

  os::ScriptedPhoneBridge phone;
  phone.acceptedUrls = {"https://memeboard.test/"};
  {
    // The refusing launcher is still in force here, so the success below shows that the phone's
    // route does not go through it.
    testing::InstalledBackend onPhone(phone);
    EXPECT_TRUE(os::openUrl("https://memeboard.test/"));
    EXPECT_FALSE(os::openUrl("https://elsewhere.test/")) << "nothing on the phone takes it";
  }
  // The bridge records a refused address too, so the count is 2 although only one was accepted.
  EXPECT_EQ(phone.urlsOpened.size(), 2u);
}

struct FailedEntryCase {
  const char* entry;
  os::HandoffKind kind;
  // A function and not a string, because the download folder is a temp path that exists only once
  // the world is built.
  std::function<std::string(const HubWorld&)> target;
};

class FailedHandler : public ::testing::TestWithParam<FailedEntryCase> {
 protected:
  void SetUp() override {
    store::settings().override("support_email", kSupport);
    store::settings().override("policy_page_url", "https://memeboard.test/privacy");
    store::settings().override("store_page_url_prefix", "https://store.test/app?id=");
    store::settings().override("cross_promo_package_ids", "com.test.one,com.test.two,com.test.three");
    store::prefs().setInt("COUNTDAY", 0);
    store::prefs().setInt("DAY1", 2);
    store::prefs().setInt("LASTDATE", dailybonus::DateStamp(HubWorld::kToday));
    // The real hand-off, to a handler that fails on whatever it gets.
    core::Services watched = core::services();
    // Only the launcher is emptied in this copy of the current services, so the world's temp
    // download folder stays in use.
    watched.launcher = {};
    watchedLaunches_.emplace(watched);
    const std::filesystem::path handler = bin_ / "xdg-open";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before it is made executable and run.
    std::ofstream(handler) << "#!/bin/sh\nexit 1\n";
    std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
    // Copied into a string because the setenv call below may invalidate what getenv points to. An
    // unset PATH is kept as empty.
    savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin_.path().string() + ":" + savedPath_).c_str(), 1);
    CustomLocalization::Load();
    world_.boot();
    world_.settle();
  }
  // PATH belongs to the whole process, so it is restored for later tests. Failed hand-offs still
  // waiting are taken out, so that they do not reach the next test's hub.
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    (void)os::takeFailedHandoffs();
  }
  // Frames until the notice is up, waiting for the handler (a real process) for up to 10 s.
  bool noticeShown() {
    // Measured on the real clock, since the handler runs as a separate process and the virtual
    // clock says nothing about its progress.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!world_.active("**/PopupNotification") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      world_.settle();
    }
    return world_.active("**/PopupNotification");
  }

  testing::TempDir bin_;
  std::string savedPath_;
  HubWorld world_;
  // Declared after world_, so this scope ends before the world's own launcher scope that it
  // covers, and the two unwind in reverse order.
  std::optional<core::ServiceScope> watchedLaunches_;
};

TEST_P(FailedHandler, NoticeSaysWhatCouldNotBeOpenedAndShowsIt) {
  const FailedEntryCase& c = GetParam();
  world_.openMenu();
  world_.tap(std::string("**/SlideMenu/**/") + c.entry);
  ASSERT_TRUE(noticeShown());

  const PopupNotification& notice = *world_.hub().popupNotification;
  const std::string target = c.target(world_);
  EXPECT_EQ(notice.TitleTxt->text(), "Could Not Open");
  EXPECT_EQ(notice.MessageTxt->text(), HandoffNotice::Message({c.kind, target}));
  EXPECT_TRUE(notice.MessageTxt->text().ends_with("\n" + target)) << notice.MessageTxt->text();

  std::vector<std::string> clipboard;
  {
    // Replaces the clipboard only around the tap, so the recorded text can come from nothing but
    // the copy button.
    core::ServiceScope recordedClipboard(core::servicesWith({.clipboard = [&clipboard](const std::string& text) {
      clipboard.push_back(text);
      return store::Status{};
    }}));
    world_.tap("**/PopupNotification/**/CopyBtn");
  }
  EXPECT_EQ(clipboard, std::vector<std::string>{target});
  EXPECT_EQ(notice.CopyCaption->key, "button_copied");

  // The same popup is used again for an ordinary notice, so the copy button left from the failed
  // hand-off has to be hidden.
  world_.hub().ShowNotification("Another", "notice");
  EXPECT_FALSE(world_.active("**/PopupNotification/**/CopyBtn")) << "only a failed hand-off offers a copy";
}

// The targets are what the user should see and copy. The mail entry therefore expects the bare
// address without the mailto scheme, and the two folder entries differ in their base: the download
// folder for one, the data path for the other.
INSTANTIATE_TEST_SUITE_P(
    Entries, FailedHandler,
    ::testing::Values(
        FailedEntryCase{"DownloadFolderBtn", os::HandoffKind::Folder,
                        [](const HubWorld& w) { return (w.downloads.path() / "Sound").string(); }},
        FailedEntryCase{"FolderByURLBtn", os::HandoffKind::Folder,
                        [](const HubWorld&) { return store::files::dataPath("Sound").string(); }},
        FailedEntryCase{"PrivacyBtn", os::HandoffKind::Page,
                        [](const HubWorld&) { return std::string("https://memeboard.test/privacy"); }},
        FailedEntryCase{"ContactWithUSBtn", os::HandoffKind::Mail,
                        [](const HubWorld&) { return std::string(kSupport); }},
        FailedEntryCase{"CrossPromotion2Btn", os::HandoffKind::Page,
                        [](const HubWorld&) { return std::string("https://store.test/app?id=com.test.two"); }}),
    [](const auto& info) { return std::string(info.param.entry); });

}  // namespace
}  // namespace mb
