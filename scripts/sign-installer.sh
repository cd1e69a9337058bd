#!/bin/bash
# sign-installer.sh IN OUT PFX PASSWORD_FILE [DESCRIPTION [URL]]
# Signs IN with Authenticode into OUT. The password stays in its file:
# osslsigncode reads it from there, so it is on no command line and in no log.
# The signed file is written beside OUT and moved into place only when
# signing succeeded, so a failure never leaves a half-signed OUT.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: sign-installer.sh IN OUT PFX PASSWORD_FILE [DESCRIPTION [URL]]" >&2; exit 2; }
in=$1 out=$2 pfx=$3 pass=$4 desc=${5:-} url=${6:-}
for f in "$in" "$pfx" "$pass"; do
  [ -r "$f" ] || { echo "sign-installer: $f: cannot be read" >&2; exit 1; }
done
tmp=$(mktemp "$(dirname "$out")/.signing.XXXXXX")
trap 'rm -f "$tmp"' EXIT
args=(sign -pkcs12 "$pfx" -readpass "$pass" -h sha256)
[ -z "$desc" ] || args+=(-n "$desc")
[ -z "$url" ] || args+=(-i "$url")
# osslsigncode will not write over a file: it gets a fresh name.
rm -f "$tmp"
if ! msg=$(osslsigncode "${args[@]}" -in "$in" -out "$tmp" 2>&1); then
  echo "sign-installer: signing $out failed:" >&2
  printf '%s\n' "$msg" | sed 's/^/  /' >&2
  exit 1
fi
mv -f "$tmp" "$out"
