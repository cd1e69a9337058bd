# Shared Wine settings, sourced by the scripts. No Mono or Gecko prompts, no
# debug chatter.
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# new_prefix DIR: makes a fresh 64-bit prefix in DIR (about 15 s).
new_prefix() {
  mkdir -p "$1"
  WINEPREFIX="$1" "$WINE64" wineboot -i >/dev/null 2>&1 </dev/null
  WINEPREFIX="$1" "$WINESERVER" -w
}

# start_server DIR: a server whose output goes nowhere, so it never holds a
# caller's pipe open.
# The first program of a prefix also starts Wine's own services, which would
# inherit the caller's pipes in the same way: start them here, with a no-op.
start_server() {
  WINEPREFIX="$1" "$WINESERVER" -p >/dev/null 2>&1 </dev/null || true
  WINEPREFIX="$1" "$WINE64" cmd /c exit >/dev/null 2>&1 </dev/null || true
}

stop_server() {
  WINEPREFIX="$1" "$WINESERVER" -k >/dev/null 2>&1 || true
}

# copy_prefix FROM TO: a private copy of a pristine prefix in a second. Files
# are hard links, except the registry files, which Wine rewrites in place.
copy_prefix() {
  mkdir -p "$2"
  cp -al "$1/." "$2/"
  for f in "$1"/*.reg; do rm -f "$2/${f##*/}"; cp -p "$f" "$2/"; done
}

# start_xvfb FIRST LAST: a private X display on the first number in the range
# that works; sets DISPLAY and xvfb_pid, and returns once the display is up.
start_xvfb() {
  local n
  for n in $(seq "$1" "$2"); do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    # Another job took the number first: try the next one.
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  echo "no X display could be started on :$1 to :$2" >&2
  return 1
}
