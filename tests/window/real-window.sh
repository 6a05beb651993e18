#!/usr/bin/env bash
# The real program in a real X window: an Xvfb server, SDL's x11 video driver and its software renderer.
# A script from a pipe takes a first start into the soundboard, presses a tile through the window's events
# (its sound must reach the sound device) and pages on; the X server's framebuffer, as the window's
# partial repaints left it, must then show the frame the app's own screenshot paints whole. Last the app
# quits the normal way and exits 0.
# Skips (exit 77) only when Xvfb is missing or cannot start.
#   real-window.sh APP PRELUDE
set -uo pipefail
app=$1 prelude=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v Xvfb > /dev/null || { echo "skipped: Xvfb is not installed (Debian package xvfb)"; exit 77; }
dir=$(mktemp -d)
xpid= pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$dir"' EXIT
fail() { echo "$*" >&2; [ -f "$dir/stderr" ] && tail -20 "$dir/stderr" >&2; exit 1; }

# The screen is the window's size, so the centred window covers it exactly (no window manager, no frame).
mkdir "$dir/fb"
Xvfb -displayfd 3 -screen 0 540x960x24 -fbdir "$dir/fb" -nolisten tcp 3> "$dir/display" 2> "$dir/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$dir/display" ] || { echo "skipped: Xvfb could not start: $(tail -3 "$dir/xvfb.log" | tr '\n' ' ')"; exit 77; }

export DISPLAY=:$(head -1 "$dir/display") SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config XDG_DATA_HOME=$dir/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkfifo "$dir/script"
"$app" --script - --data-dir "$dir/data" --download-dir "$dir/Downloads" \
  --set remote_config_url=http://127.0.0.1:9/config.json --set houseads_url=http://127.0.0.1:9/houseads/ \
  --set consent_region=other < "$dir/script" > "$dir/out" 2> "$dir/stderr" &
pid=$!
exec 3> "$dir/script"
{
  cat "$prelude"
  echo "expect-active **/GridContainer/button_1"
  echo "press **/GridContainer/button_1"
  echo "frames 2"
  echo "expect-playing **/GridContainer/button_1"
  echo "wait 1"
  echo "sound-latency"
  echo "tap **/Pager/NextButton"
  echo "wait 1"
  echo "expect-missing **/GridContainer/button_1"
  echo "expect-active **/GridContainer/button_13"
  echo "pref FIRSTGAME"
  echo "wait 3"
  echo "screenshot $dir/app.png"
} >&3
# The window as the page switch left it, painted and presented only where it changed; the app's own
# screenshot afterwards paints the whole frame afresh.
for _ in $(seq 1200); do
  [ "$(wc -l < "$dir/out")" -ge 2 ] && break
  kill -0 "$pid" 2>/dev/null || fail "the app's script failed"
  sleep 0.1
done
[ "$(wc -l < "$dir/out")" -ge 2 ] || fail "the script did not reach the second page after two minutes"
sleep 1
cp "$dir/fb/Xvfb_screen0" "$dir/window.xwd"
for _ in $(seq 1200); do
  [ -s "$dir/app.png" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the app's script failed"
  sleep 0.1
done
[ -s "$dir/app.png" ] || fail "no screenshot after two minutes"
echo "quit" >&3
exec 3>&-
wait "$pid" || fail "the app did not quit cleanly"
pid=
grep -qE "screen: 540x960 window, software renderer" "$dir/data/memeboard.log" ||
  fail "the app did not open a software-rendered window: $(grep 'screen:' "$dir/data/memeboard.log")"
latency=$(head -1 "$dir/out")  # the script's first read-out: milliseconds from the press to sound, or none
[[ $latency =~ ^[0-9.e+-]+$ ]] || fail "the pressed tile's sound never reached the sound device: '$latency'"
python3 "$here/same-frame.py" "$dir/app.png" "$dir/window.xwd" || fail "the window does not show the app's frame"
exit 0
