#!/bin/sh
# SPDX-License-Identifier: MIT
# The main job on the bundled samples: the sample station log and area table converted into a
# fresh HAMLOG database, then a short readable summary of what was written.
set -eu
build=${1:-build/release}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/logxfer"
out="$build/demo"

rm -rf "$out"
mkdir -p "$out"
export TMP="$out"

echo "== Converting $here/SAMPLE.ZQ into $out/MOULOG.DBF"
"$bin" "$here/SAMPLE.ZQ" "$here/ALLJA.TXT" "$out/MOULOG.DBF" 2>"$out/console.txt"

size=$(wc -c <"$out/MOULOG.DBF")
count=$(od -An -tu4 -j4 -N4 "$out/MOULOG.DBF" | tr -d ' ')
echo "== $out/MOULOG.DBF: $size bytes, $count records"
echo "== The same contacts as HAMLOG text lines (CALLS POTBL DATE TIME ... QTH ... RMKS):"
# This second run notes its long call signs elsewhere, so the log above shows the conversion's.
mkdir -p "$out/summary"
TMP="$out/summary" "$bin" "$here/SAMPLE.ZQ" "$here/ALLJA.TXT" 2>/dev/null | tr -d '\r'
if [ -s "$out/LOGXFER.ERR" ]; then
  echo "== Call signs too long for HAMLOG's CALLS field, noted in $out/LOGXFER.ERR:"
  tr -d '\r' <"$out/LOGXFER.ERR"
fi
