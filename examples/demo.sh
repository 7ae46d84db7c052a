#!/bin/sh
# SPDX-License-Identifier: MIT
# The demo of `make demo`: the job most users come for, an FT8 log from WSJT-X into HAMLOG and
# the HAMLOG database out again as ADIF for LoTW, then the 1992 station log into a database of
# its own. Each step runs in a folder holding copies of the samples, shows its command as a user
# would type it there, and the line the run ends with.
#   sh examples/demo.sh [BUILD_DIR [DEMO_DIR]]     (build/release and BUILD_DIR/demo)
set -eu
build=$(cd "${1:-build/release}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-$build/demo}

rm -rf "$out"
mkdir -p "$out"
cp "$here/wsjtx_log.adi" "$here/SAMPLE.ZQ" "$here/ALLJA.TXT" "$out/"
cd "$out"
PATH="$build:$PATH"
export PATH
# LOGXFER.ERR, the note of call signs too long for HAMLOG, goes beside the databases.
TMP=$(pwd)
export TMP

# A step: its title, then its command as typed in this folder; the option runs' summary line is
# their error stream, shown in its place between the steps.
step() {
  echo
  echo "== $1"
  echo "\$ $2"
  sh -c "$2" 2>&1
}

echo "In $out, with copies of the samples of examples/:"
step "An FT8 log from WSJT-X as the CSV file that HAMLOG for Windows imports" \
  "logxfer --csv wsjtx_log.adi -o wsjtx_log.csv"
step "The same log into a HAMLOG database, created when missing; a contact logged twice is skipped" \
  "logxfer --append wsjtx_log.adi MOULOG.DBF"
step "Appended again: every contact is in the database already" \
  "logxfer --append wsjtx_log.adi MOULOG.DBF"
step "The database as ADIF for LoTW, with the call and locator that TQSL asks for" \
  "logxfer --adif MOULOG.DBF --station-call JA1ZZZ --my-grid PM95 -o lotw.adi"

# The runs without an option write the PC-9801 console's texts to the error stream; the
# demo keeps them in a file and tells what the database holds instead.
step "The 1992 station log into a new database, with the area names of ALLJA.TXT" \
  "logxfer SAMPLE.ZQ ALLJA.TXT MOULOG92.DBF 2> console.txt"
size=$(wc -c <MOULOG92.DBF)
count=$(od -An -tu4 -j4 -N4 MOULOG92.DBF | tr -d ' ')
echo "MOULOG92.DBF: $size bytes, $count records (the console's texts are in console.txt)"

echo
echo "== The same contacts as HAMLOG text lines (CALLS POTBL DATE TIME ... QTH ... RMKS):"
# This run notes its long call signs elsewhere, so that LOGXFER.ERR shows the conversion's.
mkdir -p text_run
TMP=text_run logxfer SAMPLE.ZQ ALLJA.TXT 2>/dev/null | tr -d '\r'
if [ -s LOGXFER.ERR ]; then
  echo "== Call signs too long for HAMLOG's CALLS field, noted in LOGXFER.ERR:"
  tr -d '\r' <LOGXFER.ERR
fi
