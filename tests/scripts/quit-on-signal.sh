#!/usr/bin/env bash
# The real program with its desktop reminders, in a fresh data folder and config home, with a systemctl of
# our own on PATH that records what it is asked. SIGTERM (or SIGHUP) quits it the normal way: it leaves six
# enabled reminder timers; --remove-reminders then leaves none.
#   quit-on-signal.sh APP SIGNAL
set -uo pipefail
app=$1
signal=$2
dir=$(mktemp -d)
trap 'kill -KILL "${pid:-}" 2>/dev/null; rm -rf "$dir"' EXIT
mkdir -p "$dir/bin"
cat > "$dir/bin/systemctl" <<SH
#!/bin/sh
echo "\$*" >> "$dir/systemctl.calls"
SH
chmod +x "$dir/bin/systemctl"
units="$dir/config/systemd/user"
fail() { echo "$*" >&2; cat "$dir/data/memeboard.log" >&2 2>/dev/null; exit 1; }

env -u DBUS_SESSION_BUS_ADDRESS PATH="$dir/bin:$PATH" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/run" \
  "$app" --data-dir "$dir/data" --download-dir "$dir/Downloads" --audio null \
  --set remote_config_url=http://127.0.0.1:9/config.json --set houseads_url=http://127.0.0.1:9/houseads/ \
  --set consent_region=other 2> "$dir/stderr" &
pid=$!
# The consent line comes from the loading scene's first frame: the reminders' manager is up by then.
for _ in $(seq 1 600); do
  grep -qF "consent not required" "$dir/data/memeboard.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the app ended before it was up"
  sleep 0.1
done
grep -qF "consent not required" "$dir/data/memeboard.log" || fail "the app did not come up"
kill "-$signal" "$pid"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || { cat "$dir/stderr" >&2; fail "exit status $status after SIG$signal"; }
grep -qF "memeboard stopped" "$dir/data/memeboard.log" || fail "no normal stop"

timers=$(ls "$units"/memeboard-reminder-*.timer 2>/dev/null | wc -l)
services=$(ls "$units"/memeboard-reminder-*.service 2>/dev/null | wc -l)
enabled=$(ls "$units"/timers.target.wants/memeboard-reminder-*.timer 2>/dev/null | wc -l)
[ "$timers" -eq 6 ] && [ "$services" -eq 6 ] && [ "$enabled" -eq 6 ] ||
  fail "expected 6 timers, services and links; found $timers, $services, $enabled"
grep -qF -- "--post-reminder 6" "$units/memeboard-reminder-6.service" || fail "service 6 does not post reminder 6"
grep -qx -- "--user start memeboard-reminder-6.timer" "$dir/systemctl.calls" || fail "timer 6 was not started"
[ -f "$dir/data/reminders.json" ] || fail "no schedule"

PATH="$dir/bin:$PATH" XDG_CONFIG_HOME="$dir/config" "$app" --data-dir "$dir/data" --remove-reminders ||
  fail "--remove-reminders failed"
left=$(find "$units" -name 'memeboard-reminder-*' | wc -l)
[ "$left" -eq 0 ] || fail "$left reminder units left"
[ ! -e "$dir/data/reminders.json" ] || fail "the schedule is left"
grep -qE -- "^--user stop .*memeboard-reminder-1\.timer" "$dir/systemctl.calls" || fail "the timers were not stopped"
