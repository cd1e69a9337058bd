#!/bin/bash
# Builds a maker's own installer from a folder of plug-in builds and presets.
#   scripts/make-installer.sh --payload DIR --out FILE [--settings FILE]
#                             [--sign PFX --sign-password-file FILE]
# Writes the 32-bit installer to FILE and its 64-bit twin (for testing under
# Wine) beside it, FILE's name with "-x64" before ".exe". Without --payload
# the installer carries the demo plug-ins. See the README, "Make an installer
# for your plug-in".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
me=make-installer
fail() { echo "$me: $*" >&2; exit 1; }
usage() {
  echo "usage: $me --payload DIR --out FILE [--settings FILE] [--sign PFX --sign-password-file FILE]" >&2
  exit 2
}

payload="" out="" settings="" pfx="" passfile=""
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case $1 in
    --payload) payload=$2 ;;
    --out) out=$2 ;;
    --settings) settings=$2 ;;
    --sign) pfx=$2 ;;
    --sign-password-file) passfile=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[ -n "$out" ] || usage
[ -z "$payload" ] || [ -d "$payload" ] || fail "$payload: no such folder"
[ -d "$(dirname "$out")" ] || fail "$(dirname "$out"): no such folder for the installer"
if [ -n "$pfx$passfile" ]; then
  [ -n "$pfx" ] && [ -n "$passfile" ] || fail "--sign and --sign-password-file go together"
  [ -r "$pfx" ] || fail "$pfx: cannot read the certificate"
  [ -r "$passfile" ] || fail "$passfile: cannot read the password file"
fi
case $out in
  *.exe|*.EXE) out64="${out%.*}-x64.${out##*.}" ;;
  *) out64="$out-x64" ;;
esac

# The settings a maker may give: the names of cmake/product.cmake, whose
# defaults stand for the names left out.
known=$(sed -n 's/^set(\(QT_[A-Z0-9_]*\) .* CACHE STRING .*/\1/p' "$root/cmake/product.cmake")
declare -A value=() line_of=()
if [ -n "$settings" ]; then
  [ -r "$settings" ] || fail "$settings: cannot read the settings file"
  n=0
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    line=${line%$'\r'}
    [ $n -gt 1 ] || line=${line#$'\xEF\xBB\xBF'}  # a byte-order mark from a Windows editor
    [[ $line =~ ^[[:space:]]*(#.*)?$ ]] && continue
    at="$settings:$n"
    [[ $line =~ ^([A-Za-z_][A-Za-z0-9_]*)=(.*)$ ]] || fail "$at: not a NAME=value line: $line"
    name=${BASH_REMATCH[1]} val=${BASH_REMATCH[2]}
    grep -qx "$name" <<<"$known" || fail "$at: unknown name $name (known: $(echo $known))"
    [ -z "${line_of[$name]:-}" ] || fail "$at: $name is set again (first on line ${line_of[$name]})"
    case $name in
      QT_VERSION)
        [[ $val =~ ^([0-9]{1,5})\.([0-9]{1,5})\.([0-9]{1,5})\.([0-9]{1,5})$ ]] \
          || fail "$at: QT_VERSION must be four numbers a.b.c.d: $val"
        for i in 1 2 3 4; do
          [ $((10#${BASH_REMATCH[$i]})) -le 65535 ] || fail "$at: QT_VERSION: ${BASH_REMATCH[$i]} is more than 65535"
        done ;;
      QT_PLUGIN_SHORT_NAME|QT_PLUGIN_CAPTION)
        # The selector keeps 39 characters of each.
        [ -n "$val" ] || fail "$at: $name is empty"
        [ ${#val} -le 39 ] || fail "$at: $name has ${#val} characters; the installer keeps 39" ;;
    esac
    value[$name]=$val
    line_of[$name]=$n
  done <"$settings"
fi
default_of() { sed -n "s/^set($1 \"\\(.*\\)\" CACHE STRING .*/\\1/p" "$root/cmake/product.cmake"; }
short_name=${value[QT_PLUGIN_SHORT_NAME]-$(default_of QT_PLUGIN_SHORT_NAME)}
product_name=${value[QT_PRODUCT_NAME]-$(default_of QT_PRODUCT_NAME)}
help_url=${value[QT_HELP_URL]-$(default_of QT_HELP_URL)}
defines=()
for name in "${!value[@]}"; do defines+=("-D$name=${value[$name]}"); done

sh "$root/scripts/deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
work=$(mktemp -d "${TMPDIR:-/tmp}/qt-make-installer.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Build output goes to a log, shown when a step fails.
run() {
  local what=$1
  shift
  if ! "$@" >>"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    fail "$what failed"
  fi
}

rc=$work/payload.rc
if [ -n "$payload" ]; then
  echo "$me: checking $payload"
  # The host tool is kept between runs (it depends on no setting); the lock
  # keeps two runs from building it at once.
  tools=$root/build/maker-tools
  mkdir -p "$tools"
  exec 9>"$tools.lock"
  flock 9
  run "configuring the payload compiler" cmake -S "$root" -B "$tools" -DCMAKE_BUILD_TYPE=Release -DQT_TESTS=OFF
  run "building the payload compiler" cmake --build "$tools" --target payload-compiler -j "$jobs"
  cp "$tools/tools/payload-compiler/payload-compiler" "$work/payload-compiler"
  flock -u 9
  "$work/payload-compiler" --payload "$payload" --out "$rc" \
    --short-name "$short_name" || fail "the payload folder was refused; nothing written"
fi

for b in win32 win64; do
  echo "$me: building the $b installer"
  case $b in
    win32) toolchain=mingw-i686.cmake machine=i386 ;;
    win64) toolchain=mingw-x86_64.cmake machine=x86-64 ;;
  esac
  args=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" -DQT_TESTS=OFF)
  [ -z "$payload" ] || args+=(-DQT_PAYLOAD_RC="$rc")
  run "configuring the $b build" cmake -S "$root" -B "$work/$b" "${args[@]}" "${defines[@]}"
  run "building the $b installer" cmake --build "$work/$b" --target qtessel-setup -j "$jobs"
  run "checking the $b installer" "$root/scripts/check-pe.sh" "$work/$b/app/qtessel-setup.exe" "$machine"
done

# Into place in one step each: a failure leaves no half-written installer.
place() {
  local from=$1 to=$2
  if [ -n "$pfx" ]; then
    "$root/scripts/sign-installer.sh" "$from" "$to" "$pfx" "$passfile" "$product_name" "$help_url" \
      || fail "signing failed; $to not written"
  else
    cp "$from" "$to.tmp$$" && mv -f "$to.tmp$$" "$to" || { rm -f "$to.tmp$$"; fail "$to: cannot be written"; }
  fi
}
place "$work/win32/app/qtessel-setup.exe" "$out"
place "$work/win64/app/qtessel-setup.exe" "$out64"
signed=unsigned
[ -z "$pfx" ] || signed=signed
echo "$me: wrote $out ($(stat -c %s "$out") bytes, $signed)"
echo "$me: wrote $out64 ($(stat -c %s "$out64") bytes, $signed; the 64-bit twin, for testing)"
