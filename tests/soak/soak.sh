#!/usr/bin/env bash
# A soak: random taps and keys over every screen of the real program for a fixed number of
# frames, its resident memory sampled meanwhile. The taps come from SEED, so a failure replays.
#   soak.sh APP FRAMES [SEED]     prints: soak FRAMES frames, peak resident KB in the warm-up -> after it
# Sampling starts once the soundboard is up (the start-up itself fills the catalogue and its sounds).
# The first third of the random frames is the warm-up: screens, popups and languages are first seen
# there, and what they cost stays while they are in use. It fails when the program fails, or when the
# peak after the warm-up is more than 5 % above the warm-up's peak: memory that keeps growing.
set -uo pipefail
app=$1 frames=$2 seed=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
RANDOM=$seed

# One random step: a key, or one or two taps anywhere, then a few frames.
random_steps() {
  local left=$1 step keys=(Escape Return Left Right)
  while [ "$left" -gt 0 ]; do
    case $((RANDOM % 10)) in
      0) echo "key ${keys[$((RANDOM % 4))]}" ;;
      1) echo "tap-at $((RANDOM % 540)) $((RANDOM % 960))"; echo "tap-at $((RANDOM % 540)) $((RANDOM % 960))" ;;
      *) echo "tap-at $((RANDOM % 540)) $((RANDOM % 960))" ;;
    esac
    step=$((1 + RANDOM % 12))
    echo "frames $step"
    left=$((left - step))
  done
}

# The first start (language and tutorial) as a user makes it, then the marker line the sampling waits
# for, the warm-up, a second marker, and the rest.
warmup=$((frames / 3))
{
  sed '/^quit$/d' "$here/../kill/first-start.script"
  echo "network off"
  echo "pref COIN"
  random_steps "$warmup"
  echo "pref COIN"
  random_steps $((frames - warmup))
  echo "quit"
} >"$dir/soak.script"

# No ads, remote configuration or consent form: only the taps decide what is on screen.
"$app" --headless --data-dir "$dir/data" --download-dir "$dir/Downloads" --script "$dir/soak.script" \
  --set ads_backend=none --set remote_config_url=http://127.0.0.1:9/config.json \
  --set houseads_url=http://127.0.0.1:9/houseads/ --set consent_region=other >"$dir/out" 2>"$dir/stderr" &
pid=$!
warm=() after=()
while kill -0 "$pid" 2>/dev/null; do
  marks=$(wc -l <"$dir/out")
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  if [ -n "$rss" ] && [ "$marks" -eq 1 ]; then warm+=("$rss"); fi
  if [ -n "$rss" ] && [ "$marks" -ge 2 ]; then after+=("$rss"); fi
  sleep 0.1
done
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
  echo "soak (seed $seed): the program failed with status $status" >&2
  tail -n 20 "$dir/stderr" >&2
  exit 1
fi
if [ "${#warm[@]}" -lt 3 ] || [ "${#after[@]}" -lt 3 ]; then
  echo "soak (seed $seed): ${#warm[@]} samples in the warm-up and ${#after[@]} after; nothing to judge" >&2
  exit 1
fi
peak() { local top=0 v; for v in "$@"; do [ "$v" -gt "$top" ] && top=$v; done; echo "$top"; }
base=$(peak "${warm[@]}") end=$(peak "${after[@]}")
echo "soak $frames frames (seed $seed): peak resident ${base} KB in the warm-up -> ${end} KB after it," \
  "${#warm[@]} + ${#after[@]} samples"
if [ $((end * 100)) -gt $((base * 105)) ]; then
  echo "soak (seed $seed): memory grew by more than 5 % after the warm-up" >&2
  exit 1
fi
