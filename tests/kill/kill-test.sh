#!/usr/bin/env bash
# Kills the real program (SIGKILL) at random moments while it saves sounds for coins and hearts memes,
# starts it again on what was left, and checks every store: the preference store and the catalogue were
# never set aside as damaged, no temp file outlives the next start, every saved sound is a whole WAV,
# and no coin was charged for a save whose mark did not survive (a save may end up free, never paid for
# and lost). The moments come from SEED, so a failure replays.
#   kill-test.sh APP KILLS [SEED]
set -uo pipefail
app=$1 kills=$2 seed=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
RANDOM=$seed

fail() {
  echo "kill-test (seed $seed, kill $kill): $*" >&2
  tail -n 20 "$dir/stderr" >&2
  exit 1
}
# Long frames: the loading screen's ten seconds pass in a hundred of them.
# No ads, no remote configuration and no consent form: nothing but the script decides what is on screen.
app_run=("$app" --headless --frame-step 0.1 --data-dir "$dir/data" --download-dir "$dir/Downloads" --set ads_backend=none
  --set remote_config_url=http://127.0.0.1:9/config.json --set houseads_url=http://127.0.0.1:9/houseads/
  --set consent_region=other)
run() {  # SCRIPT: one run of the program on the test's folders; its standard output is the script's read-outs
  "${app_run[@]}" --script "$here/$1.script" 2>"$dir/stderr"
}
marks() { grep -o '"savedSound": true' "$dir/data/memeData.json" 2>/dev/null | wc -l; }
wavs() { find "$dir/Downloads/Sound" -maxdepth 1 -name '*.wav' 2>/dev/null | wc -l; }
millis() { date +%s%3N; }

# Every kill starts from the same state: just after a first start, with coins for every save.
fresh() {
  rm -rf "$dir/data" "$dir/Downloads"
  cp -a "$dir/start" "$dir/data"
}
kill=0
run first-start >/dev/null || fail "the first start failed"
mv "$dir/data" "$dir/start"
fresh
start_coins=$(run check | tail -n 1) || fail "the check run failed"
# The work script prints the wallet once the soundboard is up, just before its first save: the kills
# fall after that line, within the time the saves take (sanitizer builds run slower).
start_work() {
  : >"$dir/out"
  "${app_run[@]}" --script "$here/work.script" >"$dir/out" 2>"$dir/stderr" &
  pid=$!
  while [ ! -s "$dir/out" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
}
fresh
start_work
begin=$(millis)
wait "$pid" || fail "the work script failed without a kill"
window=$(($(millis) - begin))
[ "$window" -gt 0 ] || window=1
free=0
for ((kill = 1; kill <= kills; kill++)); do
  fresh
  delay=$(((RANDOM * 32768 + RANDOM) % window))
  start_work
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null

  coins=$(run check | tail -n 1) || fail "the program did not start again after the kill at ${delay} ms"
  [ -z "$(find "$dir/data" -maxdepth 1 -name '*.corrupt*')" ] || fail "a store was set aside as damaged: $(ls "$dir/data")"
  temps=$(find "$dir/data" "$dir/data/Sound" "$dir/Downloads/Sound" -maxdepth 1 -name '.*.tmp-*' 2>/dev/null)
  [ -z "$temps" ] || fail "temp files outlived the start: $temps"
  for wav in "$dir"/Downloads/Sound/*.wav; do
    [ -e "$wav" ] || continue
    [ "$(head -c 4 "$wav")" = RIFF ] || fail "$wav is not a whole WAV"
  done
  saved=$(marks)
  [ "$saved" -le "$(wavs)" ] || fail "$saved saved marks but $(wavs) saved files"
  spent=$((start_coins - coins))
  [ "$spent" -le $((10 * saved)) ] || fail "$spent coins spent for $saved saved marks (kill at ${delay} ms)"
  free=$((free + saved - spent / 10))
done
echo "kill-test: $kills kills (seed $seed, window ${window} ms), every store sound; $free saves ended free"
