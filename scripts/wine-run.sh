#!/bin/bash
# Runs a Windows test program under wine64: ctest's emulator for the win64 build.
# Uses the test run's $WINEPREFIX; a test that sets QT_FRESH_PREFIX=1 gets a
# private copy of the pristine $QT_WINE_TEMPLATE instead (its own registry and
# drive C:). Without either, a throwaway prefix is made for this program alone.
# Without a display it starts a private Xvfb.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
own=""
if [ "${QT_FRESH_PREFIX:-0}" = 1 ] || [ -z "${WINEPREFIX:-}" ] || [ ! -f "${WINEPREFIX}/system.reg" ]; then
  own=$(mktemp -d /tmp/qt-wine.XXXXXX)
  if [ -n "${QT_WINE_TEMPLATE:-}" ] && [ -f "$QT_WINE_TEMPLATE/system.reg" ]; then
    copy_prefix "$QT_WINE_TEMPLATE" "$own"
  else
    new_prefix "$own"
  fi
  export WINEPREFIX=$own
fi
start_server "$WINEPREFIX"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24" "$WINE64" "$@"
else
  "$WINE64" "$@"
fi
rc=$?
if [ -n "$own" ]; then
  stop_server "$own"
  rm -rf "$own"
fi
exit $rc
