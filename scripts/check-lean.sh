#!/bin/sh
# The installer's own sources format no text with C's stdio. mingw-w64's
# printf family links its own formatter and float conversion, about 20 KB, a
# third of the installer's code; common/text.h has bounded helpers for what
# the installer composes, and user32's wsprintfA costs nothing.
# Prints every use; fails if any. os_memory.cpp is only built natively.
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
bad=0
for file in "$root"/app/*.cpp "$root"/discovery/*.cpp "$root"/payload/*.cpp "$root"/skin/*.cpp \
            "$root"/os/*.cpp "$root"/common/*.cpp "$root"/app/*.h "$root"/discovery/*.h \
            "$root"/payload/*.h "$root"/skin/*.h "$root"/os/*.h "$root"/common/*.h; do
  [ -f "$file" ] || continue
  case ${file##*/} in os_memory.cpp) continue ;; esac
  if grep -nE '#[[:space:]]*include[[:space:]]*<c?stdio(\.h)?>|(^|[^A-Za-z0-9_w])v?f?s?n?printf[[:space:]]*\(' "$file"; then
    echo "check-lean: ${file#$root/} formats with stdio"
    bad=1
  fi
done
[ "$bad" = 0 ] && echo "check-lean: no stdio formatting in the installer"
exit $bad
