#!/usr/bin/env bash
# Runs the app headless on one or more scripts in turn, as restarts sharing one fresh data folder, with the
# content server serving CONTENT on a free loopback port as its remote configuration, house ads and sounds.
#   run-with-content.sh APP SERVER CONTENT SCRIPT...
# EXPECT_ANALYTICS="event ..." also requires those events in the analytics log after the last run.
set -uo pipefail
app=$1 server=$2 content=$3
shift 3
dir=$(mktemp -d)
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid"; rm -rf "$dir"' EXIT
coproc SERVE { exec "$server" --root "$content" --port 0; }
server_pid=$SERVE_PID
read -r -t 10 line <&"${SERVE[0]}" || { echo "the content server did not start" >&2; exit 1; }
base="http://127.0.0.1:${line##*:}"
for script in "$@"; do
  "$app" --headless --data-dir "$dir/data" --download-dir "$dir/Downloads" --script "$script" \
    --set "remote_config_url=$base/config.json" --set "houseads_url=$base/houseads/" \
    --set "content_base_url=$base/sounds/" --set consent_region=other 2> "$dir/stderr" > /dev/null
  status=$?
  [ $status -eq 0 ] || { echo "$script:" >&2; cat "$dir/stderr" >&2; exit $status; }
done
for event in ${EXPECT_ANALYTICS:-}; do
  grep -q "\"event\":\"$event\"" "$dir/data/analytics.jsonl" 2>/dev/null ||
    { echo "expected the analytics event $event" >&2; exit 1; }
done
exit 0
