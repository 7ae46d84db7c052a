#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the native logxfer and logxfer.exe (under Wine) on the sample inputs in examples/ in every
# mode, the same day, each in a directory of its own, and compares what they leave behind: exit
# status, standard output, the error stream and every file, byte for byte.
# Usage: tools/compare_windows_output.sh [NATIVE_LOGXFER [LOGXFER_EXE]]
# Defaults: build/release/logxfer and build/windows/logxfer.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

native=$(realpath "${1:-build/release/logxfer}")
exe=$(realpath "${2:-build/windows/logxfer.exe}")
inputs=(examples/SAMPLE.ZQ examples/ALLJA.TXT examples/ALLJA.DBF)

. tools/wine_prefix.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/logxfer-compare-XXXXXX")
trap 'wine_prefix_stop; rm -rf "$work"' EXIT
wine_prefix_start

# One case a line: its name, then its runs, each a list of arguments, separated by ";". The runs of
# a case follow one another in the same directory (a second append finds the first one's database).
cases=(
  "listing|SAMPLE.ZQ"
  "hamlog_text|SAMPLE.ZQ ALLJA.TXT"
  "hamlog_text_dbase_table|SAMPLE.ZQ ALLJA.DBF"
  "append_twice|SAMPLE.ZQ ALLJA.TXT MOULOG.DBF;SAMPLE.ZQ ALLJA.DBF MOULOG.DBF"
  "append_rewrite|SAMPLE.ZQ ALLJA.DBF MOULOG.DBF NEW_ALLJA.TXT"
  "append_rewrite_text_table|SAMPLE.ZQ ALLJA.TXT MOULOG.DBF NEW_ALLJA.TXT"
  "adif|--adif SAMPLE.ZQ ALLJA.TXT"
  "adx|--adx SAMPLE.ZQ ALLJA.DBF"
  "help_and_version|--help;--version"
)

# run_case SIDE NAME RUNS: the case's runs for one side, in $work/SIDE/NAME; what the standard
# streams carried and the exit status go beside it, in NAME.run-N.{out,err,status}.
run_case() {
  local side=$1 name=$2 runs=$3 dir="$work/$1/$2" n=0 args
  mkdir -p "$dir"
  cp "${inputs[@]}" "$dir"
  IFS=';' read -ra run_list <<<"$runs"
  for args in "${run_list[@]}"; do
    n=$((n + 1))
    local log="$work/$side/$name.run-$n" status=0
    # TMP unset on both sides: the long-callsign log lies in the current directory. The argument
    # list is split on blanks on purpose.
    # shellcheck disable=SC2086
    if [ "$side" = native ]; then
      (cd "$dir" && env -u TMP "$native" $args) </dev/null >"$log.out" 2>"$log.err" || status=$?
    else
      (cd "$dir" && env -u WINETMP "$WINE" "$exe" $args) </dev/null >"$log.out" 2>"$log.err" ||
        status=$?
    fi
    echo "$status" >"$log.status"
    # An ADIF file carries the time it was made: the two sides' may differ by a second.
    LC_ALL=C sed -i -E 's/(<CREATED_TIMESTAMP(:15)?>)[0-9]{8} [0-9]{6}/\1YYYYMMDD HHMMSS/' "$log.out"
    # The options' help, version and plain lines (the export's summary on the error stream) end
    # their lines as each host does: CR LF on Windows, LF on POSIX. Compared without the CR.
    if [ "$side" = windows ]; then
      case $name in
        adif | adx) sed -i 's/\r$//' "$log.err" ;;
        help_and_version) sed -i 's/\r$//' "$log.out" "$log.err" ;;
      esac
    fi
  done
}

run_all() {
  rm -rf "$work/native" "$work/windows"
  local c
  for c in "${cases[@]}"; do
    run_case native "${c%%|*}" "${c#*|}"
    run_case windows "${c%%|*}" "${c#*|}"
  done
}

# The databases carry the day of the run, the local one: both sides run in a time zone whose date
# is not the date in UTC just now, so that a side taking the UTC date would differ too.
if [ "$(date -u +%H)" -lt 12 ]; then export TZ=Etc/GMT+12; else export TZ=Etc/GMT-14; fi
echo "Local date for the runs: $(date +%F) (UTC: $(date -u +%F))"
for _ in 1 2; do
  day=$(date +%F)
  run_all
  [ "$(date +%F)" = "$day" ] && break
  echo "The day changed during the runs; running them again"
done

# same_case NAME: true when both sides left the same files and their runs the same streams and
# statuses; otherwise shows where they differ.
same_case() {
  local name=$1 same=0 f
  diff -r "$work/native/$name" "$work/windows/$name" || same=1
  for f in "$work/native/$name".run-*; do
    cmp "$f" "$work/windows/${f#"$work/native/"}" || same=1
  done
  return "$same"
}

passed=0
failed=0
for c in "${cases[@]}"; do
  name=${c%%|*}
  statuses=$(cat "$work/native/$name".run-*.status | tr '\n' ' ')
  if same_case "$name"; then
    passed=$((passed + 1))
    echo "same: $name (exit status ${statuses% })"
  else
    failed=$((failed + 1))
    echo "DIFFERENT: $name"
  fi
done
echo "compare_windows_output: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
