#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The memory of `sweepora -m` sitting in the notification area after the
# watcher's first measurement, summed over the program and every process it
# started (PSS, and RSS beside it), and the time from "Restore" to the first
# painted main window.
#
#   bench/tray_memory.sh [BUILD_DIR]     (SETTLE=10 seconds in the tray before the figures)
#
# Starts an X server of its own (Xvfb), a notification area (trayer) and a
# session bus of its own; the group table, settings and report live in a
# folder under BUILD_DIR, removed at the end. Target: under 80 MB PSS.
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)
settle=${SETTLE:-10}
for tool in Xvfb trayer dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
cmake --build "$build_dir" -j2 --target sweepora tray_restore_window >/dev/null

work=$(mktemp -d "$build_dir/tray-bench.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work/runtime QTWEBENGINE_DISABLE_SANDBOX=1
unset QT_QPA_PLATFORM
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
trayer --edge top --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The program's process and all its descendants.
tree() {
  local pid=$1
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do tree "$child"; done
}
sum_kib() { # field of smaps_rollup over the tree
  local total=0 pid value
  for pid in $(tree "$1"); do
    value=$(awk -v f="$2:" '$1 == f { print $2 }' /proc/"$pid"/smaps_rollup 2>/dev/null || echo 0)
    total=$((total + ${value:-0}))
  done
  echo "$total"
}

dbus-run-session -- bash -c '
  "$0" -m &
  program=$!
  echo "$program" > "'"$work"'/pid"
  wait "$program"' "$build_dir/src/app/sweepora" &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/pid ]] && break; sleep 0.1; done
program=$(cat "$work/pid")
# The splash's four seconds, the hand-over, the first measurement.
sleep $((4 + settle))
processes=$(tree "$program" | wc -l)
pss=$(sum_kib "$program" Pss)
rss=$(sum_kib "$program" Rss)
kill "$program"
printf 'sweepora -m in the tray: %d processes, PSS %.1f MB, RSS %.1f MB (target: PSS < 80 MB)\n' \
  "$processes" "$(echo "$pss / 1024" | bc -l)" "$(echo "$rss / 1024" | bc -l)"

for round in 1 2 3; do
  dbus-run-session -- "$build_dir/bench/tray_window/tray_restore_window" | sed "s/^/round $round: /"
done
