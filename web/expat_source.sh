#!/bin/sh
# SPDX-License-Identifier: MIT
# Unpacks Debian's source package of expat, its patches applied, into DIR/source (once), for the
# browser page's build: the page links expat into itself. apt-get source needs deb-src lines in
# the APT sources (.ci/run adds them).
#   web/expat_source.sh DIR
set -eu
dir=$1
[ -f "$dir/source/expat/lib/xmlparse.c" ] && exit 0
mkdir -p "$dir/download"
(cd "$dir/download" && apt-get source --download-only expat) || {
  echo "web/expat_source.sh: apt-get source expat failed; the APT sources need deb-src lines" >&2
  exit 1
}
rm -rf "$dir/source"
dpkg-source -x "$(ls "$dir"/download/expat_*.dsc | head -n 1)" "$dir/source" >/dev/null
