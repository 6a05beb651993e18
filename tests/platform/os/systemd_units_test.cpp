/*
 * Checks how reminders become systemd user units: a timer that fires at the reminder's time, and a
 * service that runs the app with the reminder's id. The first tests cover the parts, namely the
 * calendar text, the quoting and the unit texts. Later ones write the files, enable the timers by
 * links in timers.target.wants and remove them again. The last two give units to systemd-analyze
 * and are skipped where it is not installed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/desktop/run_command.h"
#include "platform/os/desktop/systemd_units.h"
#include "platform/store/files.h"
#include "support/testing.h"

namespace mb::os {
namespace {

namespace fs = std::filesystem;
using engine::LocalDateTime;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The fire time is dereferenced unchecked, so it must parse. A reminder without a repeat is a
// one-shot.
Reminder reminder(int id, const char* fire, std::optional<int64_t> repeat) {
  return {id, "channel_id", {"Good Morning", "text", "large_icon", "", true, *LocalDateTime::parse(fire), repeat}};
}

std::vector<std::string> filesUnder(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& entry : fs::recursive_directory_iterator(dir)) {
    // A link to a timer file counts as a file here, so the links that enable timers are listed
    // too.
    if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(dir).string());
  }
  // Directory iteration has no fixed order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SystemdUnits, CalendarOfDailyAndOneShotReminders) {
  // A daily reminder drops its date and keeps only the time, so it matches each day; a one-shot
  // keeps the full date and so matches once.
  EXPECT_EQ(onCalendar(reminder(1, "2026-12-24T09:00:00", kSecondsPerDay).notification), "*-*-* 09:00:00");
  EXPECT_EQ(onCalendar(reminder(1, "2026-12-25T14:30:00", kSecondsPerDay).notification), "*-*-* 14:30:00");
  EXPECT_EQ(onCalendar(reminder(5, "2027-01-07T22:00:05", std::nullopt).notification), "2027-01-07 22:00:05");
}

TEST(SystemdUnits, ExecArgumentsAreQuotedWithSpecifiersDoubled) {
  struct Case {
    const char* arg;
    const char* unit;
  } cases[] = {
      {"/usr/bin/memeboard", R"("/usr/bin/memeboard")"},
      {"/home/a b/data", R"("/home/a b/data")"},
      {"/d/100%/$HOME", R"("/d/100%%/$$HOME")"},
      {R"(/d/"q"\x)", R"("/d/\"q\"\\x")"},
  };
  // systemd expands % specifiers and $ variables in ExecStart, so both are doubled to stay
  // literal: /d/100%/$HOME is written /d/100%%/$$HOME. Quotes and backslashes get a backslash,
  // since the whole argument stands in double quotes.
  for (const Case& c : cases) EXPECT_EQ(execArgument(c.arg), c.unit) << c.arg;
}

TEST(SystemdUnits, TimerAndServiceSayWhatSystemdNeeds) {
  const Reminder r = reminder(3, "2026-12-24T19:00:00", kSecondsPerDay);
  const std::string timer = timerUnitText(r);
  EXPECT_THAT(timer, HasSubstr("[Timer]\nOnCalendar=*-*-* 19:00:00\n"));
  EXPECT_THAT(timer, HasSubstr("Persistent=false\n"));  // no burst of missed reminders at boot
  EXPECT_THAT(timer, HasSubstr("Unit=memeboard-reminder-3.service\n"));
  EXPECT_THAT(timer, HasSubstr("[Install]\nWantedBy=timers.target\n"));
  const std::string service = serviceUnitText(r, {"/opt/mb/memeboard", "/home/u/.local/share/memeboard"});
  EXPECT_THAT(service, HasSubstr("Type=oneshot\n"));
  // The id is the only thing passed about the reminder, so the started app has to look up its text
  // in the data folder.
  EXPECT_THAT(service, HasSubstr("ExecStart=\"/opt/mb/memeboard\" --data-dir \"/home/u/.local/share/memeboard\" "
                                 "--post-reminder 3\n"));
}

TEST(SystemdUnits, UnitFolderFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because the pointer from getenv may not stay valid after setenv.
  std::string before = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(userUnitDirectory(), fs::path("/tmp/cfg/systemd/user"));
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
  // Only the end of the path is compared, as the home folder depends on who runs the test.
  EXPECT_THAT(userUnitDirectory().string(), HasSubstr(".config/systemd/user"));
  if (saved)
    setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST(SystemdUnits, WritesEnabledUnitsAndRemovesEveryOne) {
  testing::TempDir config;
  const fs::path units = config / "systemd/user";
  const ReminderCommand command{"/opt/mb/memeboard", "/data"};
  ASSERT_TRUE(writeReminderUnits(units, reminder(1, "2026-12-24T09:00:00", kSecondsPerDay), command).ok());
  ASSERT_TRUE(writeReminderUnits(units, reminder(2, "2027-01-08T22:00:00", std::nullopt), command).ok());
  ASSERT_TRUE(store::files::writeText(units / "other.service", "[Service]\n").ok());  // not ours: stays
  // Each reminder gives three entries, a service, a timer and the link that enables it, so two
  // reminders and the foreign file make seven.
  EXPECT_EQ(filesUnder(units), (std::vector<std::string>{
                                   "memeboard-reminder-1.service", "memeboard-reminder-1.timer",
                                   "memeboard-reminder-2.service", "memeboard-reminder-2.timer", "other.service",
                                   "timers.target.wants/memeboard-reminder-1.timer",
                                   "timers.target.wants/memeboard-reminder-2.timer"}));
  // The link is relative and leads one folder up, so it stays valid if the whole unit folder is
  // moved.
  EXPECT_EQ(fs::read_symlink(units / "timers.target.wants/memeboard-reminder-1.timer"),
            fs::path("../memeboard-reminder-1.timer"));

  // Only the timers are named in the result, though services and links are removed as well. The
  // order is not relied on, hence the sort.
  std::vector<std::string> timers = removeReminderUnits(units);
  std::sort(timers.begin(), timers.end());
  EXPECT_EQ(timers, (std::vector<std::string>{"memeboard-reminder-1.timer", "memeboard-reminder-2.timer"}));
  EXPECT_EQ(filesUnder(units), std::vector<std::string>{"other.service"});
}

TEST(SystemdUnits, RefusesADataFolderWithALineBreak) {
  testing::TempDir config;
  // The line break would end the ExecStart line and turn the rest of the path into a second
  // command. The refusal has to come before the first file is written, so the folder stays empty.
  EXPECT_FALSE(writeReminderUnits(config.path(), reminder(1, "2026-12-24T09:00:00", std::nullopt),
                                  {"/opt/mb/memeboard", "/data\nExecStart=/bin/evil"})
                   .ok());
  EXPECT_THAT(filesUnder(config.path()), IsEmpty());
}

// systemd's own checker reads the files as the user manager would; it needs no running manager.
TEST(SystemdUnits, SystemdAcceptsTheWrittenUnits) {
  if (!runAndRead({"systemd-analyze", "--version"})) GTEST_SKIP() << "systemd-analyze is not installed";
  testing::TempDir config;
  const fs::path runtime = config / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  // A private runtime folder, open only to its owner, keeps the check independent of a login
  // session.
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const fs::path units = config / "systemd/user";
  // The checker wants a program that exists, so the path of this running test binary is used. The
  // data folder holds a space, % and $ to put the quoting before systemd's own parser.
  const ReminderCommand command{fs::read_symlink("/proc/self/exe"), config / "data 100% $HOME"};
  std::vector<std::string> argv{"systemd-analyze", "--user", "verify"};
  for (const Reminder& r : {reminder(1, "2026-12-24T09:00:00", kSecondsPerDay),
                            reminder(6, "2027-01-22T22:00:00", std::nullopt)}) {
    ASSERT_TRUE(writeReminderUnits(units, r, command).ok());
    argv.push_back((units / (reminderUnitName(r.id) + ".timer")).string());
    argv.push_back((units / (reminderUnitName(r.id) + ".service")).string());
  }
  auto verified = runAndRead(argv);
  EXPECT_TRUE(verified.ok()) << "systemd-analyze --user verify rejected the units in " << units << ": "
                             << verified.error();
}

TEST(SystemdUnits, SystemdRejectsABrokenTimer) {
  if (!runAndRead({"systemd-analyze", "--version"})) GTEST_SKIP() << "systemd-analyze is not installed";
  testing::TempDir config;
  fs::create_directories(config / "runtime");
  fs::permissions(config / "runtime", fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", (config / "runtime").c_str(), 1);
  // Hour 25 does not exist. If the checker accepted this too, its approval of the written units
  // would mean nothing.
  ASSERT_TRUE(store::files::writeText(config / "x.timer", "[Timer]\nOnCalendar=*-*-* 25:00:00\n").ok());
  EXPECT_FALSE(runAndRead({"systemd-analyze", "--user", "verify", (config / "x.timer").string()}).ok())
      << "the check above can fail";
}

}  // namespace
}  // namespace mb::os
