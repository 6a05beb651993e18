#!/usr/bin/env bash
# Runs the app headless on one or more scripts in turn, as restarts sharing one fresh data folder, with the
# content server serving CONTENT on a free loopback port as its remote configuration, house ads and sounds.
#   run-with-content.sh APP SERVER CONTENT SCRIPT...
# EXPECT_ANALYTICS="event ..." also requires those events in the analytics log after the last run.
# SETTINGS="KEY=VALUE ..." are passed to the app as --set.
# TLS_TRUST=local|other also serves HTTPS with a certificate of a local authority made for the run, and
# has the app trust that one (local) or another one (other) through extra_ca_file. The catalogue's https
# addresses (scripts/run's port 8788) are pointed at it in the stored catalogue before each run.
set -uo pipefail
app=$1 server=$2 content=$3
shift 3
dir=$(mktemp -d)
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid"; rm -rf "$dir"' EXIT
tls=() app_settings=()
for setting in ${SETTINGS:-}; do app_settings+=(--set "$setting"); done
if [ -n "${TLS_TRUST:-}" ]; then
  certs=$(cd "$(dirname "$0")/../../tools" && pwd)/make-local-certs
  "$certs" "$dir/local" && "$certs" "$dir/other" || { echo "no test certificates" >&2; exit 1; }
  tls=(--tls-port 0 --tls-cert "$dir/local/server.pem" --tls-key "$dir/local/server-key.pem")
  app_settings+=(--set "extra_ca_file=$dir/$TLS_TRUST/ca.pem")
fi
coproc SERVE { exec "$server" --root "$content" --port 0 "${tls[@]}"; }
server_pid=$SERVE_PID
read -r -t 10 line <&"${SERVE[0]}" || { echo "the content server did not start" >&2; exit 1; }
base="http://127.0.0.1:${line##*:}"
if [ -n "${TLS_TRUST:-}" ]; then
  read -r -t 10 line <&"${SERVE[0]}" || { echo "the content server did not serve https" >&2; exit 1; }
  secure="https://127.0.0.1:${line##*:}/"
fi
for script in "$@"; do
  if [ -n "${TLS_TRUST:-}" ] && [ -f "$dir/data/memeData.json" ]; then
    sed -i "s|https://127.0.0.1:8788/|$secure|g" "$dir/data/memeData.json"
  fi
  "$app" --headless --data-dir "$dir/data" --download-dir "$dir/Downloads" --script "$script" \
    --set "remote_config_url=$base/config.json" --set "houseads_url=$base/houseads/" \
    --set "content_base_url=$base/sounds/" --set consent_region=other "${app_settings[@]}" 2> "$dir/stderr" > /dev/null
  status=$?
  [ $status -eq 0 ] || { echo "$script:" >&2; cat "$dir/stderr" >&2; exit $status; }
done
for event in ${EXPECT_ANALYTICS:-}; do
  grep -q "\"event\":\"$event\"" "$dir/data/analytics.jsonl" 2>/dev/null ||
    { echo "expected the analytics event $event" >&2; exit 1; }
done
exit 0
