/*
 * Shows desktop notifications through libnotify and blocks on a GLib main loop until the user or a
 * timeout ends the wait. postAndWait builds one notification and hands its callbacks a Wait on its
 * own stack; the callback that runs settles the outcome and quits the loop. Everything that talks
 * to the service passes through initNotify first, so a session without a bus gives an error, false
 * or no action instead of a GLib call.
 */
#include "platform/os/desktop/desktop_notify.h"

#include <cstdlib>
#include <libnotify/notify.h>

#include "platform/store/log.h"

namespace mb::os {

namespace {

constexpr const char* kAppName = "memeboard";

// Without a session bus GLib would try to start one; the desktop then simply has no notifications.
bool sessionBusPresent() {
  // A non-empty address is enough; whether a bus answers there is left to the later calls.
  // Otherwise the socket named bus in the runtime folder decides.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

bool initNotify() { return sessionBusPresent() && (notify_is_initted() || notify_init(kAppName)); }

// The outcome starts as TimedOut, so onTimeout only has to quit the loop.
struct Wait {
  GMainLoop* loop;
  PostOutcome outcome = PostOutcome::TimedOut;
};

void onDefaultAction(NotifyNotification*, char*, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  wait->outcome = PostOutcome::Opened;
  g_main_loop_quit(wait->loop);
}

void onClosed(NotifyNotification*, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  // A close signal can follow the click on the action; an Opened recorded by then must not turn
  // into Closed.
  if (wait->outcome == PostOutcome::TimedOut) wait->outcome = PostOutcome::Closed;
  g_main_loop_quit(wait->loop);
}

gboolean onTimeout(gpointer data) {
  g_main_loop_quit(static_cast<Wait*>(data)->loop);
  return G_SOURCE_REMOVE;
}

NotifyUrgency urgencyOf(int urgency) {
  return urgency <= 0 ? NOTIFY_URGENCY_LOW : urgency == 1 ? NOTIFY_URGENCY_NORMAL : NOTIFY_URGENCY_CRITICAL;
}

// Takes ownership of the error and frees it, so the caller must not use it afterwards. Null gives
// "unknown error".
std::string takeError(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

}  // namespace

DesktopHints channelHints(const NotificationChannel* channel) {
  DesktopHints hints;
  if (channel && channel->importance <= ChannelImportance::Low) hints.urgency = 0;
  return hints;
}

bool notificationServiceAnswers() {
  if (!initNotify()) return false;
  char *name = nullptr, *vendor = nullptr, *version = nullptr, *specVersion = nullptr;
  const bool answered = notify_get_server_info(&name, &vendor, &version, &specVersion);
  // The strings belong to the caller; g_free accepts null, so this also holds when the call
  // failed.
  g_free(name);
  g_free(vendor);
  g_free(version);
  g_free(specVersion);
  return answered;
}

store::Result<PostOutcome> postAndWait(const DesktopPost& post, const std::function<void(uint32_t)>& shown) {
  if (!initNotify()) return store::Error{"no session bus for the notification service"};
  // The body is markup for services that read markup: the texts are shown as they stand.
  gchar* body = g_markup_escape_text(post.text.c_str(), -1);
  NotifyNotification* n = notify_notification_new(post.title.c_str(), body,
                                                  post.icon.empty() ? nullptr : post.icon.c_str());
  g_free(body);
  notify_notification_set_app_name(n, kAppName);
  notify_notification_set_urgency(n, urgencyOf(post.hints.urgency));
  notify_notification_set_hint(n, "desktop-entry", g_variant_new_string(post.hints.desktopEntry.c_str()));

  Wait wait{g_main_loop_new(nullptr, FALSE)};
  notify_notification_add_action(n, "default", "Open", onDefaultAction, &wait, nullptr);
  const gulong closedHandler = g_signal_connect(n, "closed", G_CALLBACK(onClosed), &wait);
  GError* error = nullptr;
  store::Result<PostOutcome> result = store::Error{""};
  if (notify_notification_show(n, &error)) {
    gint id = 0;
    g_object_get(n, "id", &id, nullptr);
    // The id exists only once the service took the notification, and it is passed on before the
    // loop blocks, so the caller can record it while the notification is up.
    if (shown) shown(static_cast<uint32_t>(id));
    const guint timer = g_timeout_add_seconds(static_cast<guint>(post.waitSeconds), onTimeout, &wait);
    g_main_loop_run(wait.loop);
    // After a timeout the source has already removed itself through G_SOURCE_REMOVE, and removing
    // it again would make GLib complain.
    if (wait.outcome != PostOutcome::TimedOut) g_source_remove(timer);
    result = wait.outcome;
  } else {
    result = store::Error{"the notification service did not take the notification: " + takeError(error)};
  }
  // The handler and the action both point at wait on this stack, so both go before the function
  // returns.
  g_signal_handler_disconnect(n, closedHandler);
  notify_notification_clear_actions(n);
  g_object_unref(n);
  g_main_loop_unref(wait.loop);
  return result;
}

void closeNotifications(const std::vector<uint32_t>& ids) {
  if (ids.empty() || !initNotify()) return;
  for (uint32_t id : ids) {
    // Closing needs only the service's id, so an empty notification carrying that id stands for
    // one shown earlier, even by another process.
    NotifyNotification* n = notify_notification_new("", nullptr, nullptr);
    g_object_set(n, "id", static_cast<gint>(id), nullptr);
    GError* error = nullptr;
    if (!notify_notification_close(n, &error)) log::info("reminder " + std::to_string(id) + " not closed: " + takeError(error));
    g_object_unref(n);
  }
}

}  // namespace mb::os
