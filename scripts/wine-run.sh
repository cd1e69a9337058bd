#!/bin/bash
# Runs a Windows test program under wine64: ctest's emulator for the win64 build.
# Uses the test run's $WINEPREFIX; a test that sets QT_FRESH_PREFIX=1 gets a
# private copy of the pristine $QT_WINE_TEMPLATE instead (its own registry and
# drive C:). Without either, a throwaway prefix is made for this program alone.
# Without a display it starts a private Xvfb first: Wine's services keep the
# display they were started with.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
own="" xvfb_pid=""
[ -n "${DISPLAY:-}" ] || start_xvfb 150 250
if [ "${QT_FRESH_PREFIX:-0}" = 1 ] || [ -z "${WINEPREFIX:-}" ] || [ ! -f "${WINEPREFIX}/system.reg" ]; then
  own=$(mktemp -d "${TMPDIR:-/tmp}/qt-wine.XXXXXX")
  if [ -n "${QT_WINE_TEMPLATE:-}" ] && [ -f "$QT_WINE_TEMPLATE/system.reg" ]; then
    copy_prefix "$QT_WINE_TEMPLATE" "$own"
  else
    new_prefix "$own"
  fi
  export WINEPREFIX=$own
fi
start_server "$WINEPREFIX"
"$WINE64" "$@"
rc=$?
if [ -n "$own" ]; then
  stop_server "$own"
  rm -rf "$own"
fi
[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null
exit $rc
