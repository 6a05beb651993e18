#!/usr/bin/env bash
# Kills the real program (SIGKILL) at random moments while it saves sounds for coins and hearts memes,
# starts it again on what was left, and checks every store: the preference store and the catalogue were
# never set aside as damaged, no temp file outlives the next start, every saved sound is a whole WAV,
# and no coin was charged for a save whose mark did not survive (a save may end up free, never paid for
# and lost). The moments come from SEED, so a failure replays.
#   kill-test.sh APP KILLS [SEED [LANES]]
# The kills are shared out over LANES (default 2) folders killed side by side: a start is mostly the
# catalogue's preload on one core, and the kill test is the sum of its starts.
app=$1 kills=$2 seed=${3:-1} lanes=${4:-2}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/headless-run.sh" "$app" "$seed"
kill=0 at=$dir

fail() {
  echo "kill-test (seed $seed, ${lane:+lane $lane, }kill $kill): $*" >&2
  tail -n 20 "$at/stderr" >&2
  exit 1
}
run() {  # SCRIPT: one run of the program on the folders at $at; its standard output is the script's read-outs
  "${app_run[@]}" --script "$here/$1.script" 2>"$at/stderr"
}
marks() { grep -o '"savedSound": true' "$at/data/memeData.json" 2>/dev/null | wc -l; }
wavs() { find "$at/Downloads/Sound" -maxdepth 1 -name '*.wav' 2>/dev/null | wc -l; }
millis() { date +%s%3N; }

# Every kill starts from the same state: just after a first start, with coins for every save.
fresh() {
  rm -rf "$at/data" "$at/Downloads"
  cp -a "$dir/start" "$at/data"
}
# The work script prints the wallet once the soundboard is up, just before its first save: the kills
# fall after that line, within the time the saves take (sanitizer builds run slower).
start_work() {
  : >"$at/out"
  "${app_run[@]}" --script "$here/work.script" >"$at/out" 2>"$at/stderr" &
  pid=$!
  while [ ! -s "$at/out" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
}
check_stores() {  # DELAY: what the start after the kill at DELAY ms found; adds the saves that were free
  local coins temps wav saved spent
  coins=$(run check | tail -n 1) || fail "the program did not start again after the kill at $1 ms"
  [ -z "$(find "$at/data" -maxdepth 1 -name '*.corrupt*')" ] || fail "a store was set aside as damaged: $(ls "$at/data")"
  temps=$(find "$at/data" "$at/data/Sound" "$at/Downloads/Sound" -maxdepth 1 -name '.*.tmp-*' 2>/dev/null)
  [ -z "$temps" ] || fail "temp files outlived the start: $temps"
  for wav in "$at"/Downloads/Sound/*.wav; do
    [ -e "$wav" ] || continue
    [ "$(head -c 4 "$wav")" = RIFF ] || fail "$wav is not a whole WAV"
  done
  saved=$(marks)
  [ "$saved" -le "$(wavs)" ] || fail "$saved saved marks but $(wavs) saved files"
  spent=$((start_coins - coins))
  [ "$spent" -le $((10 * saved)) ] || fail "$spent coins spent for $saved saved marks (kill at $1 ms)"
  free=$((free + saved - spent / 10))
}
# One lane's kills, in its own folder, its moments from the seed and the lane: the numbers it prints
# are the saves that ended free.
kill_lane() {  # LANE COUNT
  lane=$1 at=$dir/lane$1 free=0
  RANDOM=$((seed * 100 + lane))
  mkdir -p "$at"
  use_folder "$at"
  for ((kill = 1; kill <= $2; kill++)); do
    fresh
    local delay=$(((RANDOM * 32768 + RANDOM) % window))
    start_work
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    check_stores "$delay"
  done
  echo "$free"
}

run first-start >/dev/null || fail "the first start failed"
mv "$dir/data" "$dir/start"
fresh
start_coins=$(run check | tail -n 1) || fail "the check run failed"
fresh
start_work
begin=$(millis)
wait "$pid" || fail "the work script failed without a kill"
window=$(($(millis) - begin))
[ "$window" -gt 0 ] || window=1

pids=()
for ((lane = 1; lane <= lanes; lane++)); do
  share=$(((kills + lanes - lane) / lanes))
  (kill_lane "$lane" "$share" >"$dir/free$lane") &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
[ "$status" -eq 0 ] || exit 1
free=0
for f in "$dir"/free*; do free=$((free + $(cat "$f"))); done
echo "kill-test: $kills kills in $lanes lanes (seed $seed, window ${window} ms), every store sound; $free saves ended free"
