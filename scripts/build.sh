#!/bin/bash
# Configures and builds one or more of the three builds into build/<name>.
#   scripts/build.sh [native|native-asan|win32|win64|fuzz]...   (default: all but fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(win32 win64 native native-asan)
for b in "${builds[@]}"; do
  dir="$root/build/$b"
  case $b in
    native)      args=(-DCMAKE_BUILD_TYPE=Debug) ;;
    native-asan) args=(-DCMAKE_BUILD_TYPE=Debug -DQT_SANITIZE=ON) ;;
    win32)       args=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DQT_TESTS=OFF) ;;
    win64)       args=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake") ;;
    fuzz)        args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQT_TESTS=OFF -DQT_FUZZ=ON) ;;
    *) echo "unknown build: $b" >&2; exit 2 ;;
  esac
  echo "== build $b"
  cmake -S "$root" -B "$dir" "${args[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
done
