#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A cleaning run against rm -rf and find -delete, each on a fresh synced
# copy of the same tree of 50,000 files (the copy is made before every
# timed run, not timed itself). find's -mindepth 1 keeps the top folder, as
# a cleaning run keeps the group folder.
#   [RUNS=6] [SETTLE=2] bench/engine_clean.sh [BUILD_DIR]
source "$(dirname "$0")/engine_lib.bash"

files=${CLEAN_FILES:-50000}
folders=${CLEAN_FOLDERS:-2500}
echo "== Cleaning run: $files files in $folders folders"
make_tree "$work/template" "$files" "$folders"
set_groups bench "$work/copy"
# Synced: the copy is on disk, as real files are, not only in the page cache.
# Then a pause: removing the previous copy frees its blocks, which the file
# system discards in the background (mounted with discard), and that work
# would otherwise fall into the timed run.
prepare="rm -rf '$work/copy' && cp -a '$work/template' '$work/copy' && sync && sleep ${SETTLE:-2}"

hyperfine --style basic --runs "${RUNS:-6}" --export-json "$work/clean.json" \
    --prepare "$prepare" "'$cli' clean bench --yes > /dev/null" \
    --prepare "$prepare" "rm -rf '$work/copy'" \
    --prepare "$prepare" "find '$work/copy' -mindepth 1 -delete" > "$work/clean.log"

lines=$(wc -l < "$XDG_DATA_HOME/sweepora/DelRpt.TXT")
[[ "$lines" -eq "$files" ]] || echo "warning: the last run reported $lines files, not $files" >&2
ratio "sweepora-cli clean vs rm -rf     " "$work/clean.json" 0 1 1.05 1.1
ratio "sweepora-cli clean vs find -delete" "$work/clean.json" 0 2 1.05 1.1
