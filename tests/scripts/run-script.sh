#!/usr/bin/env bash
# Runs the app headless on a script with a fresh data folder.
#   run-script.sh APP SCRIPT                 passes when the script succeeds
#   run-script.sh APP SCRIPT EXPECTED_ERROR  passes when the app exits 1 printing exactly that failure line
#   run-script.sh APP SCRIPT REASON LINE     runs SCRIPT followed by LINE, which must fail with REASON
# EXPECT_WAV="Downloads/Sound/a.wav ..." also requires those WAV files, relative to the fresh folder, after a run;
# EXPECT_LOG="text" a line of the app's log file holding that text; APP_ARGS are added to the command line.
set -uo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
script=$2
expected=${3:-}
if [ $# -ge 4 ]; then
  script=$dir/script
  { cat "$2"; printf '%s\n' "$4"; } > "$script"
  expected="line $(wc -l < "$script"): $4: $3"
fi
# Nothing listens on the discard port, so the remote configuration and the house ads are offline. The
# consent region is pinned, so the user's locale never puts a consent form over a script.
"$1" --headless --data-dir "$dir/data" --download-dir "$dir/Downloads" --script "$script" \
  --set remote_config_url=http://127.0.0.1:9/config.json --set houseads_url=http://127.0.0.1:9/houseads/ \
  --set consent_region=other ${APP_ARGS:-} 2> "$dir/stderr"
status=$?
if [ $# -lt 3 ]; then
  [ $status -eq 0 ] || { cat "$dir/stderr" >&2; exit $status; }
  if [ -n "${EXPECT_LOG:-}" ] && ! grep -qF -- "$EXPECT_LOG" "$dir/data/memeboard.log"; then
    echo "expected a log line with: $EXPECT_LOG" >&2
    exit 1
  fi
  for file in ${EXPECT_WAV:-}; do
    if [ "$(head -c 4 "$dir/$file" 2>/dev/null)" != RIFF ]; then
      echo "expected a WAV file at $file" >&2
      exit 1
    fi
  done
  exit 0
fi
if [ $status -ne 1 ] || ! grep -qxF "script failed: $expected" "$dir/stderr"; then
  echo "expected exit 1 with 'script failed: $expected', got exit $status:" >&2
  cat "$dir/stderr" >&2
  exit 1
fi
