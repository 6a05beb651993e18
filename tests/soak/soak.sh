#!/usr/bin/env bash
# A soak: random taps, drags and keys over every screen of the real program for a fixed number of
# frames, its resident memory sampled meanwhile. The taps come from SEED, so a failure replays.
#   soak.sh APP FRAMES [SEED [judge|report]]
# prints: soak FRAMES frames, peak resident KB in the warm-up -> after it. `report` (for sanitizer
# builds, whose quarantine and shadow memory grow on their own) prints the figures without judging them.
# Sampling starts once the soundboard is up (the start-up itself fills the catalogue and its sounds).
# The first third of the random frames is the warm-up: screens, popups and languages are first seen
# there, and what they cost stays while they are in use. It fails when the program fails, or when the
# peak after the warm-up is more than 5 % above the warm-up's peak: memory that keeps growing.
app=$1 frames=$2 seed=${3:-1} memory=${4:-judge}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/headless-run.sh" "$app" "$seed"
# The caches of decoded clips and of textures are bounded; kept small they fill within the warm-up, so
# growth after it is growth that nothing bounds.
app_run+=(--set clip_cache_mb=1 --set texture_cache_mb=4)

# No subshells below: a subshell's RANDOM is seeded afresh, and the steps must replay from SEED.
# A random point of the screen (540 x 960 headless) in $x $y.
point() { x=$((RANDOM % 540)) y=$((RANDOM % 960)); }
# A drag over $1 frames: a sideways swipe (a page of the grid) or a stroke between two points (a
# scroll view, a list).
drag() {
  local x0 y0
  point
  x0=$x y0=$y
  if [ $((RANDOM % 2)) -eq 0 ]; then
    x=$((x0 + (RANDOM % 2 * 2 - 1) * (60 + RANDOM % 300))) y=$((y0 + RANDOM % 60 - 30))
  else
    point
  fi
  echo "drag-at $x0 $y0 $x $y $1"
}
# One random step: a key, a drag, or one or two taps anywhere, then a few frames.
random_steps() {
  local left=$1 step keys=(Escape Return Left Right)
  while [ "$left" -gt 0 ]; do
    step=$((1 + RANDOM % 12))
    case $((RANDOM % 10)) in
      0) echo "key ${keys[$((RANDOM % 4))]}" ;;
      1) point; echo "tap-at $x $y"; point; echo "tap-at $x $y" ;;
      2 | 3) drag "$step"; left=$((left - step)) step=$((1 + RANDOM % 4)) ;;
      *) point; echo "tap-at $x $y" ;;
    esac
    echo "frames $step"
    left=$((left - step))
  done
}

# The first start (language and tutorial) as a user makes it, in long frames; then frames of 1/60 s,
# the marker line the sampling waits for, the warm-up, a second marker, and the rest.
warmup=$((frames / 3))
{
  sed '/^quit$/d' "$here/../kill/first-start.script"
  echo "frame-step 0.0166667"
  echo "network off"
  echo "pref COIN"
  random_steps "$warmup"
  echo "pref COIN"
  random_steps $((frames - warmup))
  echo "quit"
} >"$dir/soak.script"

: >"$dir/out"
"${app_run[@]}" --script "$dir/soak.script" >"$dir/out" 2>"$dir/stderr" &
pid=$!
# Resident KB of the program, in $rss (empty once it is gone); builtins only, so samples come quickly.
resident() {
  local key value rest
  rss=
  while read -r key value rest; do
    [ "$key" = VmRSS: ] && rss=$value && return
  done 2>/dev/null <"/proc/$pid/status"
}
warm=() after=()
while kill -0 "$pid" 2>/dev/null; do
  mapfile -t lines <"$dir/out" || lines=()
  resident
  if [ -n "$rss" ] && [ "${#lines[@]}" -eq 1 ]; then warm+=("$rss"); fi
  if [ -n "$rss" ] && [ "${#lines[@]}" -ge 2 ]; then after+=("$rss"); fi
  sleep 0.02
done
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
  echo "soak (seed $seed): the program failed with status $status" >&2
  tail -n 20 "$dir/stderr" >&2
  exit 1
fi
peak() { local top=0 v; for v in "$@"; do [ "$v" -gt "$top" ] && top=$v; done; echo "$top"; }
base=$(peak "${warm[@]}") end=$(peak "${after[@]}")
echo "soak $frames frames (seed $seed): peak resident ${base} KB in the warm-up -> ${end} KB after it," \
  "${#warm[@]} + ${#after[@]} samples"
[ "$memory" = report ] && exit 0
if [ "${#warm[@]}" -lt 3 ] || [ "${#after[@]}" -lt 3 ]; then
  echo "soak (seed $seed): ${#warm[@]} samples in the warm-up and ${#after[@]} after; nothing to judge" >&2
  exit 1
fi
if [ $((end * 100)) -gt $((base * 105)) ]; then
  echo "soak (seed $seed): memory grew by more than 5 % after the warm-up" >&2
  exit 1
fi
