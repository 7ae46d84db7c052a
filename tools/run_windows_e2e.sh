#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the end-to-end suite against the cross-built logxfer.exe under Wine.
# Usage: tools/run_windows_e2e.sh [END_TO_END_TESTS [LOGXFER_EXE]] [-- gtest options]
# Defaults: build/debug/tests/end_to_end_tests and build/windows/logxfer.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

suite=build/debug/tests/end_to_end_tests
exe=build/windows/logxfer.exe
if [ $# -gt 0 ] && [ "$1" != "--" ]; then suite=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then exe=$1; shift; fi
[ "${1:-}" = "--" ] && shift

. tools/wine_prefix.sh
wine_prefix_start
trap wine_prefix_stop EXIT

LOGXFER_E2E_BINARY=$(realpath "$exe") LOGXFER_E2E_RUNNER=$WINE "$suite" "$@"
