#!/bin/bash
# The benchmark against NSIS 3 (run on demand, never in CI). Builds what it
# needs, then prints the tables bench/README.md holds.
#   bench/run.sh [--rounds N] [--only window,silent,size,discovery] [--pin]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/deps.sh"
need=""
command -v makensis >/dev/null || need="$need nsis"
command -v gcc >/dev/null || need="$need gcc"
[ -f /usr/include/X11/Xlib.h ] || need="$need libx11-dev"
if [ -n "$need" ]; then
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need >/dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
out="$root/build/bench"
mkdir -p "$out"
gcc -O2 -Wall -o "$out/mapwait" "$root/bench/mapwait.c" -lX11

# configure DIR TOOLCHAIN ARGS...: the builds of scripts/build.sh, configured
# (again: cheap once done); only the targets the benchmark needs are built.
configure() {
  local dir=$1 arch=$2
  shift 2
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" "$@" >/dev/null
}
echo "== building" >&2
configure "$root/build/win32" i686 -DQT_TESTS=OFF
cmake --build "$root/build/win32" -j "$jobs" --target qtessel-setup >/dev/null
configure "$root/build/win64" x86_64
cmake --build "$root/build/win64" -j "$jobs" --target qtessel-setup discovery_bench msgbox_floor desktop_hold >/dev/null

# The twin again, carrying two 32 MiB plug-in files instead of the demo's.
mkdir -p "$out/payload"
python3 - "$out/payload" <<'PY'
import random, sys, os
for name, seed in (("big32.8bf", 32), ("big64.8bf", 64)):
    path = os.path.join(sys.argv[1], name)
    if os.path.exists(path) and os.path.getsize(path) == 32 << 20:
        continue
    rng = random.Random(seed)
    with open(path, "wb") as f:
        for _ in range(32):
            f.write(rng.randbytes(1 << 20))
PY
# The entries as resources/payload.rc.in writes them, for the large files.
cat > "$out/payload/payload.rc" <<RC
LANGUAGE 9, 1
":Q__TESSEL__DEMO.8BF" 3000 "$out/payload/big32.8bf"
LANGUAGE 9, 1
":Q__TESSEL__DEMO(X64).8BF" 3001 "$out/payload/big64.8bf"
RC
configure "$out/win64-big" x86_64 -DQT_TESTS=OFF -DQT_PAYLOAD_RC="$out/payload/payload.rc"
cmake --build "$out/win64-big" -j "$jobs" --target qtessel-setup >/dev/null

exec python3 "$root/bench/bench.py" \
  --ours32 "$root/build/win32/app/qtessel-setup.exe" \
  --ours64 "$root/build/win64/app/qtessel-setup.exe" \
  --ours64-big "$out/win64-big/app/qtessel-setup.exe" \
  --payload32 "$root/build/win64/plugin/qTesselDemo-x86.8bf" \
  --payload64 "$root/build/win64/plugin/qTesselDemo-x64.8bf" \
  --big32 "$out/payload/big32.8bf" --big64 "$out/payload/big64.8bf" \
  --msgbox "$root/build/win64/bench/msgbox_floor.exe" \
  --discovery "$root/build/win64/bench/discovery_bench.exe" \
  --holder "$root/build/win64/bench/desktop_hold.exe" \
  --mapwait "$out/mapwait" "$@"
