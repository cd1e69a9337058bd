#!/bin/bash
# check-pe.sh EXE i386|x86-64: the file is a PE of that machine type, a GUI
# program that asks for administrator rights in its manifest, and imports
# nothing but Windows' own system DLLs.
set -euo pipefail
exe=$1 machine=$2
case $machine in
  i386)   objdump=i686-w64-mingw32-objdump;   format=pei-i386 ;;
  x86-64) objdump=x86_64-w64-mingw32-objdump; format=pei-x86-64 ;;
esac
fail() { echo "check-pe: $exe: $*" >&2; exit 1; }
header=$($objdump -p "$exe")
grep -q "file format $format" <<<"$header" || fail "not $format"
grep -q "Subsystem.*(Windows GUI)" <<<"$header" || fail "not a GUI program"
grep -aq 'level="requireAdministrator"' "$exe" || fail "no manifest asking for administrator rights"
# Known DLLs of Windows: loaded from System32 whatever lies beside the exe.
allowed="advapi32.dll gdi32.dll kernel32.dll msvcrt.dll shell32.dll user32.dll ole32.dll"
for dll in $(sed -n 's/^\s*DLL Name: //p' <<<"$header" | tr 'A-Z' 'a-z'); do
  case " $allowed " in *" $dll "*) ;; *) fail "imports $dll" ;; esac
done
echo "check-pe: $exe: $format, GUI, requireAdministrator, imports only system DLLs"
