#!/bin/bash
# payload_compiler_cli.sh COMPILER: the command line of the payload compiler
# on real folders: a refused folder writes nothing, a good one gives a script
# that windres compiles, whatever blanks, quotes and backslashes the path holds.
set -u
compiler=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A PE header for machine $2 (little-endian hex) in file $1.
pe() {
  { printf 'MZ'; head -c 58 /dev/zero; printf '\x40\x00\x00\x00'; printf 'PE\x00\x00'; printf "$2"; head -c 200 /dev/zero; } >"$1"
}

dir="$work/it's a \"pay\\load\""
mkdir -p "$dir/Zebra Docs"
pe "$dir/Zebra.8bf" '\x4c\x01'
pe "$dir/Zebra (x64).8bf" '\x64\x86'
printf 'hello' >"$dir/Zebra Read Me.txt"
: >"$dir/Zebra Empty.txt"
out="$work/payload.rc"

"$compiler" --payload "$dir" --out "$out" --short-name Zebra >"$work/out.txt" 2>&1
rc=$?
[ $rc = 1 ] || fail "a refused folder exits with 1, not $rc"
grep -q "error: Zebra Docs is not a plain file" "$work/out.txt" || fail "the sub-folder is named: $(cat "$work/out.txt")"
grep -q "error: Zebra Empty.txt is empty" "$work/out.txt" || fail "the empty file is named"
grep -q "2 files refused; nothing written" "$work/out.txt" || fail "the count of refused files"
[ ! -e "$out" ] && [ ! -e "$out.tmp" ] || fail "nothing written"

rmdir "$dir/Zebra Docs"
rm "$dir/Zebra Empty.txt"
"$compiler" --payload "$dir" --out "$out" --short-name Zebra >"$work/out.txt" 2>&1 || fail "a good folder: $(cat "$work/out.txt")"
[ ! -e "$out.tmp" ] || fail "no temporary file left"
# Sorted by name, 32-bit type first, every path in full.
want='"ZEBRA_(:X64).8BF" 3001'
grep -qF "$want" "$out" || fail "$want in the script"
[ "$(grep -c '^"' "$out")" = 4 ] || fail "four entries: $(cat "$out")"
grep -qF "\"ZEBRA.8BF\" 3000 \"$work/it's a \"\"pay\\\\load\"\"/Zebra.8bf\"" "$out" || fail "quoted path: $(cat "$out")"

windres=$(command -v x86_64-w64-mingw32-windres || true)
if [ -n "$windres" ]; then
  "$windres" -i "$out" -o "$work/payload.o" 2>"$work/windres.txt" || fail "windres: $(cat "$work/windres.txt")"
  "$windres" -i "$work/payload.o" -O rc >"$work/back.rc" 2>/dev/null
  grep -qF '"ZEBRA_READ_ME.TXT" 3001' "$work/back.rc" || fail "the read-me in type 3001 of the object"
  grep -q '0x6c6c6568' "$work/back.rc" || fail "the read-me's bytes in the object"
fi

"$compiler" --payload "$work/missing" --out "$out.2" >/dev/null 2>&1 && fail "a missing folder fails"
"$compiler" --payload "$dir" >/dev/null 2>&1; [ $? = 2 ] || fail "usage exits with 2"
[ $failed = 0 ] && echo "payload_compiler_cli: passed"
exit $failed
