#!/bin/bash
# check-pe.sh EXE i386|x86-64: the file is a PE of that machine type, a GUI
# program that asks for administrator rights in its manifest, and imports
# nothing but known DLLs of Windows.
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
# Only known DLLs of every Windows from Vista on, whose own imports are known
# too: Windows maps all of them from System32 before the exe's first line
# runs, whatever lies beside it. shell32 and ole32 are known DLLs as well, but
# loading them starts the shell's and COM's machinery, which loads further
# DLLs by name before the exe could restrict the search; the installer loads
# them from System32 on first use instead.
allowed="advapi32.dll gdi32.dll kernel32.dll msvcrt.dll user32.dll"
for dll in $(sed -n 's/^\s*DLL Name: //p' <<<"$header" | tr 'A-Z' 'a-z'); do
  case " $allowed " in *" $dll "*) ;; *) fail "imports $dll" ;; esac
done
echo "check-pe: $exe: $format, GUI, requireAdministrator, imports only known DLLs"
