#!/bin/bash
# Cold start of the desktop program to the first paint of its main window
# (splash skipped), against the smallest Qt main window of the same shape.
#
#   bash bench/coldstart/run.sh [BUILD_DIR] [RUNS] [DISPLAY_NUMBER]
#
# Builds morvik_firstpaint (the program's own main, ended at the first paint
# by firstpaint_exit.cpp) and minimal_firstpaint (a bare main window, and
# with --menus the same with a menu bar and a toolbar of text), then starts
# each RUNS times (default 50), in turn, first under QT_QPA_PLATFORM=offscreen,
# then under an Xvfb of its own on :DISPLAY_NUMBER (default 104; skipped when
# Xvfb is missing). Prints the median, lowest and highest wall time of a
# whole process of each, the program's ratio to both, and the machine load.
# A BUILD_DIR that is not a CMake build folder is taken as a folder whose
# bin/ holds the two programs and liblookup.so already built (an earlier
# version, say). The settings are in a folder of their own (ShowSplash=9517), so the user's
# are untouched.
set -e
build=${1:-build}
runs=${2:-50}
display=${3:-104}
if [ -f "$build/CMakeCache.txt" ]; then
  cmake --build "$build" -j2 --target morvik_firstpaint minimal_firstpaint >/dev/null
fi
bin=$(cd "$build/bin" && pwd)

work=$(mktemp -d /tmp/morvik-coldstart.XXXXXX)
trap 'rm -rf "$work"; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; true' EXIT
mkdir -p "$work/config/Taldor" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
printf '[Program%%20Data]\nShowSplash=9517\n' > "$work/config/Taldor/morvik_firstpaint.conf"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"

# run NAME PROGRAM [ARG]: one start, its wall time in microseconds appended
# to NAME's list.
run() {
  local name=$1 t0 t1
  shift
  t0=$EPOCHREALTIME
  if ! timeout 20 "$bin/$1" "${@:2}" >/dev/null 2>&1; then
    echo "$1 did not end at its first paint" >&2
    exit 1
  fi
  t1=$EPOCHREALTIME
  echo $(( (${t1/./} - ${t0/./}) )) >> "$work/$name.$platform"
}

# Each of the three once.
run_all() {
  run morvik morvik_firstpaint
  run minimal minimal_firstpaint
  run menus minimal_firstpaint --menus
}

# stats NAME: "median min max" in milliseconds.
stats() {
  sort -n "$work/$1.$platform" | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f %.1f %.1f", m / 1000, v[1] / 1000, v[NR] / 1000 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

measure() {
  # Two starts of each first, so that all begin with warm file caches.
  for _ in 1 2; do run_all; done
  rm -f "$work"/*."$platform"
  for _ in $(seq "$runs"); do run_all; done
  read -r pm plo phi <<<"$(stats morvik)"
  read -r mm mlo mhi <<<"$(stats minimal)"
  read -r um ulo uhi <<<"$(stats menus)"
  printf '%s, %s runs each, wall time of the whole process, median (lowest-highest):\n' "$platform" "$runs"
  printf '  morvik                      %6.1f ms (%.1f-%.1f)\n' "$pm" "$plo" "$phi"
  printf '  minimal main window         %6.1f ms (%.1f-%.1f)   morvik / minimal %s\n' "$mm" "$mlo" "$mhi" "$(ratio "$pm" "$mm")"
  printf '  minimal with menus, toolbar %6.1f ms (%.1f-%.1f)   morvik / this    %s\n' "$um" "$ulo" "$uhi" "$(ratio "$pm" "$um")"
}

echo "load before: $(uptime)"
platform=offscreen
QT_QPA_PLATFORM=offscreen measure
if command -v Xvfb >/dev/null; then
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  platform=xcb
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb measure
fi
echo "load after:  $(uptime)"
