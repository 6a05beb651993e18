// Posting through libnotify to a notification service of our own on a private session bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <cstdio>
#include <gio/gio.h>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/os/desktop/desktop_notify.h"

namespace mb::os {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// GDBus checks incoming calls against these signatures before it hands them to onCall. The
// argument types must therefore agree with the format strings used in answer() and record().
constexpr const char* kIntrospection = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>)";

// What the fake service was told, and how it answers a Notify: by clicking the default action or closing.
struct Received {
  std::string appName, icon, summary, body, desktopEntry;
  std::vector<std::string> actions;
  // Stays -1 when no urgency hint arrives, which keeps a missing hint apart from urgency 0.
  int urgency = -1;
  std::vector<uint32_t> closed;
};

// Runs on a thread of its own with its own GLib main loop, so it can answer while the test thread
// is blocked in postAndWait. What it was told is kept in received_ under mutex_, and tests read a
// copy.
class FakeNotificationService {
 public:
  // Atomic because the test thread sets it while the service thread reads it in answer().
  std::atomic<bool> clickDefault = true;

  explicit FakeNotificationService(const std::string& address) {
    ready_ = std::thread([this, address] { run(address); });
    std::unique_lock lock(mutex_);
    // Returns only after run() has filled in loop_, connection_ and up_, so the test thread can
    // use them from here on. started_ is set even when the connection failed, so this wait ends in
    // that case too.
    cv_.wait(lock, [this] { return started_; });
  }
  ~FakeNotificationService() {
    g_main_loop_quit(loop_);
    // The thread uses the members below until its loop ends, so it must be joined before they are
    // destroyed.
    ready_.join();
  }
  Received received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  bool up() const { return up_; }
  // The service is shared by the whole suite, so SetUp calls this to keep one test's calls and
  // click setting out of the next.
  void reset() {
    std::lock_guard lock(mutex_);
    received_ = {};
    clickDefault = true;
  }

 private:
  void run(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // GDBus delivers method calls to the context that is the thread's default when the object is
    // registered. This has to come first, or the calls would not reach the loop run below.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    // The message bus flag makes GDBus send the Hello that a bus demands before it accepts
    // anything else from a connection.
    auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    connection_ = g_dbus_connection_new_for_address_sync(address.c_str(), flags, nullptr, nullptr, nullptr);
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
    if (connection_) {
      // The object is registered before the name is requested, so a client that finds the name
      // also finds the object behind it.
      g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications", info->interfaces[0], &vtable,
                                        this, nullptr, nullptr);
      GVariant* reply = g_dbus_connection_call_sync(
          connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.Notifications", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
          nullptr);
      up_ = reply != nullptr;
      if (reply) g_variant_unref(reply);
    }
    {
      std::lock_guard lock(mutex_);
      started_ = true;
    }
    cv_.notify_all();
    g_main_loop_run(loop_);
    if (connection_) g_object_unref(connection_);
    g_dbus_node_info_unref(info);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  // GDBus takes a plain function, so the object is passed as user data at registration and cast
  // back here.
  static void onCall(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* params,
                     GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<FakeNotificationService*>(self)->answer(method, params, invocation);
  }

  void answer(const std::string& method, GVariant* params, GDBusMethodInvocation* invocation) {
    if (method == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "memeboard tests", "1", "1.2"));
    } else if (method == "GetCapabilities") {
      // The "^as" format reads a string array up to its null entry, so the terminator is required.
      const char* caps[] = {"actions", "body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (method == "CloseNotification") {
      uint32_t id = 0;
      g_variant_get(params, "(u)", &id);
      std::lock_guard lock(mutex_);
      received_.closed.push_back(id);
      // A null value sends an empty reply, which fits a method without out arguments.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (method == "Notify") {
      record(params);
      // The reply goes out before the signal, so the client has learned that its notification is 7
      // by the time a signal names 7.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
      if (clickDefault)
        emit("ActionInvoked", g_variant_new("(us)", 7u, "default"));
      else
        emit("NotificationClosed", g_variant_new("(uu)", 7u, 2u));
    }
  }

  void record(GVariant* params) {
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    GVariantIter* actions = nullptr;
    GVariant* hints = nullptr;
    int timeout = 0;
    // The "&s" fields only borrow from params and are copied into received_ below. The actions
    // iterator and the hints variant belong to this method, which is why both are released.
    g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
    std::lock_guard lock(mutex_);
    received_.appName = app;
    received_.icon = icon;
    received_.summary = summary;
    received_.body = body;
    // Actions arrive as one flat list of alternating keys and labels, so received_.actions holds
    // both.
    for (const char* a; g_variant_iter_next(actions, "&s", &a);) received_.actions.push_back(a);
    g_variant_iter_free(actions);
    guint8 urgency = 0;
    // The lookup matches only a byte; a hint of another type counts as missing and leaves -1.
    if (g_variant_lookup(hints, "urgency", "y", &urgency)) received_.urgency = urgency;
    const char* entry = nullptr;
    if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) received_.desktopEntry = entry;
    g_variant_unref(hints);
  }

  void emit(const char* signal, GVariant* args) {
    // The null destination broadcasts the signal to whoever on the bus listens for it.
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", signal, args, nullptr);
  }

  std::thread ready_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool started_ = false;
  bool up_ = false;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  Received received_;
};

// A private session bus for the test program, started and stopped by it.
class PrivateBus : public ::testing::Test {
 protected:
  // Starts dbus-daemon with its stdout on a pipe and reads the address it prints as its first
  // line. If the program is absent or prints nothing, address_ stays empty and SetUp skips each
  // test.
  static void SetUpTestSuite() {
    int out[2];
    if (access("/usr/bin/dbus-daemon", X_OK) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      if (int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, STDERR_FILENO);  // its fd-limit notice
      execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
            static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child without running the test program's exit
      // handlers a second time.
      _exit(127);
    }
    // The parent must drop its copy of the write end; otherwise fgets would wait forever if the
    // child ended without printing.
    close(out[1]);
    char line[512] = {};
    FILE* in = fdopen(out[0], "r");
    if (in && fgets(line, sizeof line, in)) address_ = std::string(line, strcspn(line, "\n"));
    if (in) fclose(in);
    if (address_.empty()) return;
    // Set before anything in this suite connects, since GLib looks the session bus address up from
    // the environment.
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    // One service for the suite: libnotify keeps talking to the first owner of the name.
    service_ = new FakeNotificationService(address_);
  }
  static void TearDownTestSuite() {
    // The service leaves the bus before the daemon is stopped.
    delete service_;
    service_ = nullptr;
    // pid_ is still -1 when no daemon was started, and kill with -1 would signal every process
    // this user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  void SetUp() override {
    // Must come first: without an address no service was created, and service_ below would be
    // null.
    if (address_.empty()) GTEST_SKIP() << "dbus-daemon is not installed (package dbus-daemon): no private bus";
    service_->reset();
    ASSERT_TRUE(service_->up()) << "the fake service could not take its name on " << address_;
  }

  static inline pid_t pid_ = -1;
  static inline std::string address_;
  static inline FakeNotificationService* service_ = nullptr;
};

// The text mixes emoji, an ampersand and angle brackets, so the post test can see that only the
// markup characters are escaped.
DesktopPost reminderPost() {
  DesktopPost post;
  post.title = "Good Morning";
  post.text = "🔥🎶 Sound & <music>…";
  post.icon = "/opt/mb/assets/large_icon.png";
  post.waitSeconds = 20;
  return post;
}

TEST_F(PrivateBus, TheServiceAnswering) { EXPECT_TRUE(notificationServiceAnswers()); }

TEST_F(PrivateBus, PostCarriesIconUrgencyAndADefaultActionThatOpens) {
  uint32_t shownId = 0;
  // The callback must receive the id from the reply to Notify, here 7. SetUp has put clickDefault
  // back to true, so the service answers with the default action and the outcome is Opened.
  auto outcome = postAndWait(reminderPost(), [&](uint32_t id) { shownId = id; });
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(*outcome, PostOutcome::Opened);
  EXPECT_EQ(shownId, 7u);
  Received r = service_->received();
  EXPECT_EQ(r.appName, "memeboard");
  EXPECT_EQ(r.summary, "Good Morning");
  EXPECT_EQ(r.body, "🔥🎶 Sound &amp; &lt;music&gt;…");  // shown as it stands where bodies are markup
  EXPECT_EQ(r.icon, "/opt/mb/assets/large_icon.png");
  // reminderPost sets no hints, so this value and the desktop entry are the defaults of
  // DesktopPost.
  EXPECT_EQ(r.urgency, 1);
  EXPECT_EQ(r.desktopEntry, "memeboard");
  EXPECT_THAT(r.actions, Contains("default"));
}

TEST_F(PrivateBus, ClosedWithoutAClick) {
  service_->clickDefault = false;
  // An empty callback is allowed: the post must still succeed when nobody asks for the id.
  auto outcome = postAndWait(reminderPost(), {});
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(*outcome, PostOutcome::Closed);
}

// The service notes each id before it replies. The check follows at once, so both requests must
// have arrived by the time closeNotifications returns.
TEST_F(PrivateBus, ClosesShownNotificationsById) {
  closeNotifications({7, 9});
  EXPECT_EQ(service_->received().closed, (std::vector<uint32_t>{7, 9}));
}

TEST(NoSessionBus, NothingAnswersAndNothingIsPosted) {
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Without the address variable GLib falls back to a socket in the runtime folder, so that is
  // pointed at a path that does not exist. Otherwise a real desktop session could answer.
  setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
  EXPECT_FALSE(notificationServiceAnswers());
  EXPECT_FALSE(postAndWait(reminderPost(), {}).ok());
}

}  // namespace
}  // namespace mb::os
