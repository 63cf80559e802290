#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Locking and unlocking a 512 MiB file with sweepora-cli, in both formats,
# against the floor of a crash-safe rewrite in place:
#   dd if=F of=F.new bs=1M conv=fsync && mv F.new F
# (read, write a new file, flush it, rename it over the old one: what a lock
# must do at the least). Wall and CPU time (best of the rounds, warm page
# cache) and peak memory from /usr/bin/time -v.
#   [ROUNDS=3] [SETTLE=2] bench/lock_file.sh [BUILD_DIR] [SIZE_MIB]   (defaults: build, 512)
# Targets: sealed (the default) within 1.2 x the floor, peak memory under
# 80 MiB with the key derivation (Argon2id, 64 MiB); compatible within
# 1.1 x the floor, peak under 16 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
size_mib=${2:-512}
rounds=${ROUNDS:-3}
cli="$build_dir/src/cli/sweepora-cli"
[[ -x "$cli" ]] || { echo "No $cli: run 'make build' first." >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "Needs GNU time (/usr/bin/time)." >&2; exit 1; }

work=$(mktemp -d "$build_dir/lock-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
file="$work/big.bin"
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$file"
sync

# Runs a command under /usr/bin/time; prints "wall_seconds cpu_seconds max_rss_kib".
measure() {
    local log="$work/time.log"
    /usr/bin/time -v -o "$log" "$@" > /dev/null
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
                /User time/ { u = $2 } /System time/ { y = $2 }
                /Maximum resident set size/ { rss = $2 }
                END { printf "%.3f %.3f %d\n", s, u + y, rss }' "$log"
}

floor_cmd() { dd if="$file" of="$file.new" bs=1M conv=fsync status=none && mv "$file.new" "$file"; }
lock_cmd() { "$cli" lock "$@" "$file" <<< "bench password"; }
unlock_cmd() { "$cli" unlock "$file" <<< "bench password"; }
export -f floor_cmd lock_cmd unlock_cmd
export cli file

runs=(floor lock unlock "lock --compatible" "unlock compatible")
declare -A best_wall best_cpu best_rss
for ((round = 1; round <= rounds; round++)); do
    for what in "${runs[@]}"; do
        # Every run starts from a warm cache; then the disk settles, so that
        # blocks freed by the last replacement are not discarded in the
        # next run's time.
        cat "$file" > /dev/null
        sync
        sleep "${SETTLE:-2}"
        case $what in
            floor) read -r w c m < <(measure bash -c floor_cmd) ;;
            lock) read -r w c m < <(measure bash -c lock_cmd) ;;
            unlock | "unlock compatible") read -r w c m < <(measure bash -c unlock_cmd) ;;
            "lock --compatible") read -r w c m < <(measure bash -c 'lock_cmd --compatible') ;;
        esac
        sync
        if [[ -z "${best_wall[$what]:-}" ]] || awk -v a="$w" -v b="${best_wall[$what]}" 'BEGIN { exit !(a < b) }'; then
            best_wall[$what]=$w
        fi
        if [[ -z "${best_cpu[$what]:-}" ]] || awk -v a="$c" -v b="${best_cpu[$what]}" 'BEGIN { exit !(a < b) }'; then
            best_cpu[$what]=$c
        fi
        if [[ -z "${best_rss[$what]:-}" || $m -gt ${best_rss[$what]} ]]; then
            best_rss[$what]=$m
        fi
    done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
printf 'File of %d MiB, best of %d runs; peak memory is the largest seen\n' "$size_mib" "$rounds"
printf '  %-18s %8s %8s %8s %8s %10s\n' run wall cpu "wall x" "cpu x" peak
for what in "${runs[@]}"; do
    printf '  %-18s %7.2fs %7.2fs %8s %8s %6.1f MiB\n' "$what" "${best_wall[$what]}" "${best_cpu[$what]}" \
        "$(ratio "${best_wall[$what]}" "${best_wall[floor]}")" "$(ratio "${best_cpu[$what]}" "${best_cpu[floor]}")" \
        "$(awk -v k="${best_rss[$what]}" 'BEGIN { print k / 1024 }')"
done
status=0
target() { # run, wall ratio, peak MiB
    local verdict=met
    awk -v a="$(ratio "${best_wall[$1]}" "${best_wall[floor]}")" -v r="$2" -v m="${best_rss[$1]}" -v p="$3" \
        'BEGIN { exit !(a <= r && m < p * 1024) }' || { verdict="NOT met"; status=1; }
    printf '%s: target (%s x the floor, under %s MiB) %s\n' "$1" "$2" "$3" "$verdict"
}
target lock 1.2 80
target unlock 1.2 80
target "lock --compatible" 1.1 16
target "unlock compatible" 1.1 16
exit $status
