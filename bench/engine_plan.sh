#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A cleaning run that carries out a saved plan against the same run without
# one, each on a fresh synced copy of the same tree of 1,000,000 files: the
# peak memory the plan adds per planned file, and the wall-time ratio.
#   bench/engine_plan.sh [BUILD_DIR]     (PLAN_FILES, PLAN_FOLDERS to change the tree)
source "$(dirname "$0")/engine_lib.bash"

files=${PLAN_FILES:-1000000}
folders=${PLAN_FOLDERS:-20000}
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing: scripts/install-deps.sh --bench" >&2; exit 1; }
echo "== Cleaning from a plan: $files files in $folders folders"
make_tree "$work/template" "$files" "$folders" --sparse
set_groups bench "$work/copy"
# A pause after the sync: the blocks of the removed copy are discarded in the
# background (ext4 mounted with discard), which would fall into the next run.
fresh_copy() { rm -rf "$work/copy" && cp -a "$work/template" "$work/copy" && sync && sleep "${SETTLE:-2}"; }

# run NAME ARGS...: one timed run; its peak resident set (KiB) and wall time (s) in $work/NAME
run() {
    local name=$1
    shift
    /usr/bin/time -f '%M %e' -o "$work/$name" "$cli" "$@" > /dev/null
}

fresh_copy
run plain clean bench --yes
fresh_copy
"$cli" clean --dry-run bench --save-plan "$work/plan" > /dev/null
run planned clean --plan "$work/plan" --yes
left=$(find "$work/copy" -type f | wc -l)
[[ "$left" -eq 0 ]] || echo "warning: the run from the plan left $left files" >&2

python3 - "$work/plain" "$work/planned" "$files" <<'PY'
import sys
plain = open(sys.argv[1]).read().split()
planned = open(sys.argv[2]).read().split()
files = int(sys.argv[3])
per_file = (int(planned[0]) - int(plain[0])) * 1024 / files
wall = float(planned[1]) / max(float(plain[1]), 0.001)
print(f"clean --plan peak memory: {planned[0]} KiB against {plain[0]} KiB without a plan"
      f" = {per_file:.1f} bytes a planned file (target <= 40) {'ok' if per_file <= 40 else 'OVER TARGET'}")
print(f"clean --plan wall time: {planned[1]} s against {plain[1]} s = {wall:.2f}"
      f" (target <= 1.1) {'ok' if wall <= 1.1 else 'OVER TARGET'}")
PY
