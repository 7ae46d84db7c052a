#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs ./setup against stand-ins for id, dpkg-query, apt-get, sudo and make, which write down
# how they were called, and checks for each situation what it installs, what it runs and what
# it tells the user.
#   sh setup_test.sh SOURCE_DIR WORK_DIR
set -eu
source_dir=$1
work=$2
failures=0

# A case: the user's id, whether sudo exists, the packages installed, the argument; then what
# the stand-ins must have been called with (one call a line) and the status and a line the
# user must be shown.
check() {
  uid=$1 sudo_present=$2 installed=$3 argument=$4 want_calls=$5 want_status=$6 want_line=$7
  rm -rf "$work"
  mkdir -p "$work/bin" "$work/tree"
  cp "$source_dir/setup" "$work/tree/setup"
  for tool in sh dirname grep cat; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
  printf '#!/bin/sh\necho %s\n' "$uid" >"$work/bin/id"
  printf '#!/bin/sh\nfor p in %s; do [ "$3" = "$p" ] && echo "install ok installed"; done\nexit 0\n' \
    "$installed" >"$work/bin/dpkg-query"
  for tool in apt-get make; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$work" >"$work/bin/$tool"
  done
  if [ "$sudo_present" = yes ]; then
    printf '#!/bin/sh\necho "sudo $1" >>"%s/calls"\nexec "$@"\n' "$work" >"$work/bin/sudo"
  fi
  chmod +x "$work/bin"/*
  : >"$work/calls"
  status=0
  PATH="$work/bin" "$work/bin/sh" "$work/tree/setup" "$argument" >"$work/out" 2>&1 || status=$?
  what="uid $uid, sudo $sudo_present, installed '$installed', ./setup $argument"
  if [ "$status" != "$want_status" ]; then
    echo "$what: status $status, not $want_status"
    failures=$((failures + 1))
  fi
  if [ "$(cat "$work/calls")" != "$(printf "$want_calls")" ]; then
    echo "$what: called"
    cat "$work/calls"
    failures=$((failures + 1))
  fi
  if ! grep -qxF -- "$want_line" "$work/out"; then
    echo "$what: no line '$want_line' in"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}

all="g++ cmake make libexpat1-dev libgtest-dev groff-base"
check 0 no "" demo \
  'apt-get update\napt-get install -y --no-install-recommends g++ cmake make libexpat1-dev\nmake demo' \
  0 "setup: installing g++ cmake make libexpat1-dev"
check 0 no "g++ cmake make libexpat1-dev" test \
  'apt-get update\napt-get install -y --no-install-recommends libgtest-dev groff-base\nmake test' \
  0 "setup: installing libgtest-dev groff-base"
check 0 no "$all" test 'make test' 0 "setup: every package that make test needs is installed"
check 1000 yes "g++ make" demo \
  'sudo apt-get\napt-get update\nsudo apt-get\napt-get install -y --no-install-recommends cmake libexpat1-dev\nmake demo' \
  0 "setup: installing cmake libexpat1-dev"
check 1000 no "g++ make" demo '' 1 \
  "  apt-get update && apt-get install -y --no-install-recommends cmake libexpat1-dev"
check 1000 no "$all" test 'make test' 0 "setup: every package that make test needs is installed"
check 0 no "$all" bogus '' 2 "usage: ./setup demo | ./setup test"

rm -rf "$work"
if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
