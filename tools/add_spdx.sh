#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence's SPDX line at the head of every source file of the repository, once:
#   // SPDX-License-Identifier: MIT    first line of C++ and JavaScript files
#   # SPDX-License-Identifier: MIT     first line of CMake files and the Makefile; in a script
#                                      (shell, Python, Perl) the line after its #! line
# A file that has the line already, first or after its #! line, is left as it is, so a second
# run changes nothing. Only files git tracks are touched (never build/ or node_modules/), each
# rewritten in place so that its mode stays. cmake/check_spdx.cmake checks the result.
#   tools/add_spdx.sh            the whole repository
#   tools/add_spdx.sh FILE...    these files only
set -euo pipefail
cd "$(dirname "$0")/.."

spdx="SPDX-License-Identifier: MIT"

# The comment leader of a file that takes the line, or nothing for one that does not (data,
# documents, JSON, which has no comments).
leader_of() {
  case "$1" in
    *.cpp | *.h | *.js) echo "//" ;;
    *.cmake | */CMakeLists.txt | CMakeLists.txt | Makefile | *.sh | *.py | *.pl) echo "#" ;;
    *)
      # A script without an extension (bench/run, .ci/windows): its #! line tells.
      if [ "$(head -c 2 "$1")" = "#!" ]; then echo "#"; fi
      ;;
  esac
}

add_to() {
  local file=$1 leader
  leader=$(leader_of "$file")
  [ -n "$leader" ] || return 0
  local line="$leader $spdx" tmp
  if head -n 2 "$file" | grep -qxF "$line"; then return 0; fi
  tmp=$(mktemp)
  if [ "$(head -c 2 "$file")" = "#!" ]; then
    { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } > "$tmp"
  else
    { echo "$line"; cat "$file"; } > "$tmp"
  fi
  cat "$tmp" > "$file"
  rm -f "$tmp"
  echo "$file"
}

main() {
  local files f
  if [ $# -gt 0 ]; then
    files=("$@")
  else
    mapfile -t files < <(git ls-files -- src tests tools fuzz bench cmake .ci examples/demo.sh \
                           CMakeLists.txt Makefile)
  fi
  for f in "${files[@]}"; do
    if [ -f "$f" ]; then add_to "$f"; fi
  done
}

# This script is one of the files it changes: bash reads a script as it runs it, so the whole
# run is one function call, read in full before anything is changed, and the exit on the same
# line reads nothing after it.
main "$@"; exit
