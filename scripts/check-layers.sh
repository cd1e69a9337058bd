#!/bin/sh
# Includes run one way: app/ -> discovery/, payload/, skin/ -> os/, common/.
# Prints every include that goes the other way or sideways; fails if any.
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
bad=0
check() {
  folder=$1
  allowed=$2
  for file in "$root/$folder"/*.cpp "$root/$folder"/*.h; do
    [ -f "$file" ] || continue
    for used in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([A-Za-z0-9_]*\)\/.*/\1/p' "$file"); do
      case " $allowed " in
        *" $used "*) ;;
        *) echo "check-layers: $folder/${file##*/} includes $used/"; bad=1 ;;
      esac
    done
  done
}
check discovery "discovery os common"
check payload "payload os common"
check skin "skin os common"
check os "os common"
check common "common"
[ "$bad" = 0 ] && echo "check-layers: includes run one way"
exit $bad
