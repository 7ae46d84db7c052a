#!/bin/sh
# The sample conversion of `make demo`: the sample station log appended to a fresh HAMLOG
# database under the build directory, then a short readable summary of what was written.
#   sh examples/demo.sh BUILD_DIR
set -eu

build=${1:?usage: sh examples/demo.sh BUILD_DIR}
examples=$(cd "$(dirname "$0")" && pwd)
logxfer="$build/logxfer"
demo="$build/demo"

mkdir -p "$demo"
rm -f "$demo/MOULOG.DBF" "$demo/LOGXFER.ERR" "$demo/logxfer.log"

# The error stream carries the console's escape sequences (screen clear, colours); it goes to a
# file so that the terminal stays as it is.
status=0
TMP="$demo" "$logxfer" "$examples/SAMPLE.ZQ" "$examples/ALLJA.TXT" "$demo/MOULOG.DBF" \
  2> "$demo/logxfer.log" || status=$?
if [ "$status" -ne 0 ]; then
  echo "logxfer failed with status $status; its error stream:" >&2
  tr -d '\r' < "$demo/logxfer.log" | cat -v >&2
  exit "$status"
fi
if [ ! -f "$demo/MOULOG.DBF" ]; then
  echo "logxfer ended with status 0 but wrote no $demo/MOULOG.DBF" >&2
  exit 1
fi

# The header's record count, bytes 4-7, little-endian; the records start at offset 545.
set -- $(od -An -tu1 -j4 -N4 "$demo/MOULOG.DBF")
records=$(( $1 + 256 * ($2 + 256 * ($3 + 256 * $4)) ))
size=$(wc -c < "$demo/MOULOG.DBF" | tr -d ' ')

echo
echo "Appended examples/SAMPLE.ZQ to $demo/MOULOG.DBF, with the area names of examples/ALLJA.TXT:"
echo "  $size bytes, $records records (the error stream of the run is in $demo/logxfer.log)."
echo
echo "The records in the database, without their deletion flag (134 characters each):"
tail -c +546 "$demo/MOULOG.DBF" | head -c $(( records * 135 )) | fold -b -w 135 | cut -b 2-
if [ -f "$demo/LOGXFER.ERR" ]; then
  echo
  echo "Call signs longer than HAMLOG's six characters, noted in $demo/LOGXFER.ERR:"
  tr -d '\r' < "$demo/LOGXFER.ERR"
fi
