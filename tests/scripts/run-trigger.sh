#!/usr/bin/env bash
# The command-line trigger end to end, on windowed runs (SDL's dummy video driver) of a fresh default
# data folder, each driven by a script from a pipe:
#   1. a stale socket lies where the app listens: the app replaces it;
#   2. a second start brings the running app forward and exits 0;
#   3. --play of a caption in other letters plays it in the running app, within the frame it comes in
#      (the app's script finds it played, in the recent list, right after the frame of the log line);
#   4. an unknown name exits 1 listing the closest captions; --stop stops;
#   5. another user's socket is never used: --stop and --play exit 1 and start nothing (root only);
#   6. with no app running, --play starts it and plays once the soundboard is up; the Recent tab then
#      shows it before the meme the first run played.
#   run-trigger.sh APP PRELUDE
set -uo pipefail
app=$1 prelude=$2
dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
export XDG_RUNTIME_DIR=$dir/run XDG_DATA_HOME=$dir/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=$XDG_RUNTIME_DIR/memeboard.sock
offline=(--download-dir "$dir/Downloads" --set remote_config_url=http://127.0.0.1:9/config.json
         --set houseads_url=http://127.0.0.1:9/houseads/)
fail() { echo "$*" >&2; [ -f "$dir/stderr" ] && tail -20 "$dir/stderr" >&2; exit 1; }
expect() {  # expect STATUS TEXT ARGS...: the trigger exits with STATUS and prints a line containing TEXT
  local want=$1 text=$2
  shift 2
  out=$(timeout 30 "$app" "$@" 2>&1)
  status=$?
  [ $status -eq "$want" ] && grep -qF -- "$text" <<< "$out" || fail "memeboard $*: exit $status, '$out'"
}

python3 -c "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])" "$socket"
mkfifo "$dir/script"
"$app" --script - "${offline[@]}" < "$dir/script" > "$dir/out" 2> "$dir/stderr" &
pid=$!
exec 3> "$dir/script"
{
  cat "$prelude"
  echo "wait-until log control: play AIR HÓRN: ok 60"
  echo "expect-pref RecentMemes Sound/air_horn"
  echo "voices"
  echo "wait-until log control: stop: ok 60"
  echo "expect-silent **/GridContainer/button_1"
  echo "quit"
} >&3
for _ in $(seq 300); do
  python3 -c "import socket,sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])" "$socket" 2>/dev/null && break
  sleep 0.1
done
expect 0 "brought forward"
for _ in $(seq 300); do  # until the soundboard is up; --play would start an app if this one had gone
  kill -0 "$pid" 2>/dev/null || fail "the app's script failed"
  out=$(timeout 30 "$app" --play "AIR HÓRN" 2>&1) && break
  grep -q "not open yet" <<< "$out" || fail "--play: $out"
  sleep 0.2
done
grep -qF 'ok: playing "Air Horn"' <<< "$out" || fail "--play: $out"
for _ in $(seq 300); do  # until the app's script has looked at the tile and printed the voices
  [ -s "$dir/out" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the app's script failed"
  sleep 0.1
done
expect 1 'no meme is named "air hron"; closest: Air Horn' --play "air hron"
expect 0 "ok: stopped" --stop
exec 3>&-
wait "$pid" || fail "the app's script failed"
pid=
grep -q "replaced the stale control socket" "$dir/stderr" || fail "the stale socket was not reported"
[ ! -e "$socket" ] || fail "the app left its socket behind"

if [ "$(id -u)" -eq 0 ]; then
  python3 -c "import os,socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1]); os.chown(sys.argv[1], 65534, 65534)" "$socket"
  expect 1 "belongs to another user" --stop
  expect 1 "belongs to another user" --play bruh
  rm -f "$socket"
fi

# The same data folder again: a returning user, who goes from the language picker to the soundboard.
cat > "$dir/second" <<'SCRIPT'
wait-until active **/PopupLanguageDropDown 60
tap **/PopupLanguageDropDown/**/NextBtn
wait-until log control: play bruh: ok 60
tap **/Tabs/ShowRecent
wait 1
expect-picture **/GridContainer/button_0 bruh
expect-picture **/GridContainer/button_1 air_horn
quit
SCRIPT
timeout 120 "$app" --play bruh --script "$dir/second" "${offline[@]}" > /dev/null 2> "$dir/stderr" ||
  fail "--play did not start the app"
exit 0
