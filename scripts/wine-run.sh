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
own="" xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 150 250); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
  done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
fi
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
"$WINE64" "$@"
rc=$?
if [ -n "$own" ]; then
  stop_server "$own"
  rm -rf "$own"
fi
[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
exit $rc
