/*
 * Builds the text of one service and one timer unit per reminder and puts them in the user's unit
 * folder. Every file name comes from reminderUnitName, so the writer, the removal by id and the
 * sweep by prefix agree on what belongs to a reminder. These functions only touch files; a user
 * manager that is already running sees the change after a daemon-reload.
 */
#include "platform/os/desktop/systemd_units.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/store/files.h"
#include "platform/store/log.h"

namespace mb::os {

namespace fs = std::filesystem;

namespace {

// Units already on disk are recognised by this prefix alone: after a change here,
// removeReminderUnits would skip the ones written before.
constexpr std::string_view kUnitPrefix = "memeboard-reminder-";
constexpr const char* kWantsFolder = "timers.target.wants";

std::string timeOfDay(const engine::LocalDateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// Both the prefix and the suffix must match, so the user's other units in the same folder stay.
// The link in the wants folder carries the timer's name and matches too.
bool isReminderUnit(const std::string& name) {
  return name.starts_with(kUnitPrefix) && (name.ends_with(".timer") || name.ends_with(".service"));
}

// A failure is logged and not returned, so one stubborn file does not keep the rest from being
// removed.
void removeFile(const fs::path& file) {
  if (auto st = store::files::remove(file); !st) log::warning("reminder unit " + file.string() + ": " + st.error());
}

}  // namespace

fs::path userUnitDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && fs::path(config).is_absolute()) return fs::path(config) / "systemd" / "user";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "/") / ".config" / "systemd" / "user";
}

std::string reminderUnitName(int id) { return std::string(kUnitPrefix) + std::to_string(id); }

// An empty repeatSeconds compares unequal to kSecondsPerDay and takes the dated form. A fire time
// of 7:05 on 3 March 2031 gives "2031-03-03 07:05:00", or "*-*-* 07:05:00" when it repeats after
// 86400 seconds.
std::string onCalendar(const Notification& n) {
  const engine::LocalDateTime& t = n.fireTime;
  if (n.repeatSeconds == kSecondsPerDay) return "*-*-* " + timeOfDay(t);
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
  return std::string(date) + " " + timeOfDay(t);
}

std::string execArgument(std::string_view arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    // The two escapes differ: quotes and backslashes get a backslash, % and $ are written twice.
    // The argument a"b%c becomes "a\"b%%c" with its outer quotes.
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '%' || c == '$') quoted += c;
    quoted += c;
  }
  return quoted + "\"";
}

std::string timerUnitText(const Reminder& reminder) {
  const std::string name = reminderUnitName(reminder.id);
  return "[Unit]\n"
         "Description=memeboard reminder " + std::to_string(reminder.id) + "\n"
         "\n"
         "[Timer]\n"
         "OnCalendar=" + onCalendar(reminder.notification) + "\n"
         "AccuracySec=1s\n"
         "Persistent=false\n"
         "Unit=" + name + ".service\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

std::string serviceUnitText(const Reminder& reminder, const ReminderCommand& command) {
  return "[Unit]\n"
         "Description=memeboard reminder " + std::to_string(reminder.id) + "\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n"
         "ExecStart=" + execArgument(command.executable.string()) + " --data-dir " +
         execArgument(command.dataDir.string()) + " --post-reminder " + std::to_string(reminder.id) + "\n";
}

store::Status writeReminderUnits(const fs::path& unitDir, const Reminder& reminder, const ReminderCommand& command) {
  // A unit file is read line by line and execArgument leaves line breaks as they are, so such a
  // path would spill into a new directive. The check comes before the first write.
  for (const fs::path& p : {command.executable, command.dataDir}) {
    if (p.string().find_first_of("\r\n") != std::string::npos)
      return store::Error{"a reminder unit cannot hold the path " + p.string()};
  }
  const std::string name = reminderUnitName(reminder.id);
  if (auto st = store::files::createDirectories(unitDir / kWantsFolder); !st) return st;
  // The service goes first, so a timer on disk has its service beside it. A failure further down
  // returns at once and leaves the files already written.
  if (auto st = store::files::replaceAtomically(unitDir / (name + ".service"), serviceUnitText(reminder, command)); !st)
    return st;
  if (auto st = store::files::replaceAtomically(unitDir / (name + ".timer"), timerUnitText(reminder)); !st) return st;
  const fs::path link = unitDir / kWantsFolder / (name + ".timer");
  std::error_code ec;
  // create_symlink fails when the name exists, so a link from an earlier write has to go first.
  // The error of this removal is overwritten by the next call, which reports what matters.
  fs::remove(link, ec);
  // The target is resolved from the link's own folder: timers.target.wants/../NAME.timer is the
  // timer in unitDir.
  fs::create_symlink(fs::path("..") / (name + ".timer"), link, ec);
  if (ec) return store::Error{"cannot link " + link.string() + ": " + ec.message()};
  return {};
}

std::vector<std::string> removeReminderUnits(const fs::path& unitDir) {
  std::vector<std::string> timers;
  // Paths are gathered first and removed after both walks, because deleting entries during a
  // directory walk leaves it unspecified what the iterator still returns.
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::path& dir : {unitDir, unitDir / kWantsFolder}) {
    // A missing folder sets ec and gives no entries; constructing the next iterator resets ec, so
    // the second folder is still walked.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!isReminderUnit(name)) continue;
      files.push_back(it->path());
      // The link has the same file name as its timer, so only unitDir counts and a name is not
      // returned twice.
      if (dir == unitDir && name.ends_with(".timer")) timers.push_back(name);
    }
  }
  for (const fs::path& file : files) removeFile(file);
  return timers;
}

void removeReminderUnit(const fs::path& unitDir, int id) {
  const std::string name = reminderUnitName(id);
  removeFile(unitDir / kWantsFolder / (name + ".timer"));
  removeFile(unitDir / (name + ".timer"));
  removeFile(unitDir / (name + ".service"));
}

}  // namespace mb::os
