#!/bin/bash
# Runs every test: native unit tests (plain and with ASan/UBSan), a short run of
# each fuzz target, the Wine tests and end-to-end tests of the 64-bit build, and
# the checks on both installers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"
"$root/scripts/build.sh" win32 win64 native native-asan

echo "== native tests"
ctest --test-dir "$root/build/native" --output-on-failure -j "$(nproc)"
echo "== native tests with ASan and UBSan"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$root/build/native-asan" --output-on-failure -j "$(nproc)"

echo "== fuzzing, 15 s a target"
"$root/scripts/fuzz.sh" 15

echo "== installer checks"
for exe in "$root"/build/win32/app/*.exe; do "$root/scripts/check-pe.sh" "$exe" i386; done
for exe in "$root"/build/win64/app/*.exe; do "$root/scripts/check-pe.sh" "$exe" x86-64; done

echo "== Wine tests"
work=$(mktemp -d /tmp/qt-test.XXXXXX)
xvfb_pid=""
cleanup() {
  # Every prefix of the run, also those a test killed by its timeout left.
  for reg in $(find "$work" -maxdepth 5 -name system.reg 2>/dev/null); do
    stop_server "$(dirname "$reg")"
  done
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# One display and one prefix for the whole run; end-to-end tests copy the
# prefix when they need a registry of their own.
start_xvfb 90 140
new_prefix "$work/template"
copy_prefix "$work/template" "$work/prefix"
export WINEPREFIX="$work/prefix"
export QT_WINE_TEMPLATE="$work/template"
# Throwaway prefixes of the tests go here too, so cleanup finds them.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
start_server "$WINEPREFIX"
ctest --test-dir "$root/build/win64" --output-on-failure
echo "== all tests passed"
