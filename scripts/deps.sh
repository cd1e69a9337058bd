#!/bin/sh
# Installs what the build and the tests need on a fresh Debian machine, and
# nothing when it is all there already. Never adds i386 or wine32: this kernel
# cannot run 32-bit programs.
set -e
need=""
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || need="$need cmake"
have make || need="$need make"
have python3 || need="$need python3"
have g++ || need="$need g++"
have i686-w64-mingw32-g++-posix || need="$need g++-mingw-w64-i686"
have x86_64-w64-mingw32-g++-posix || need="$need g++-mingw-w64-x86-64"
[ -x /usr/lib/wine/wine64 ] || need="$need wine64 wine"
have Xvfb || need="$need xvfb"
have xvfb-run || need="$need xvfb"
have xdotool || need="$need xdotool"
have xprop || need="$need x11-utils"
have import || need="$need imagemagick"
have x86_64-w64-mingw32-objdump || need="$need binutils-mingw-w64-x86-64"
[ -f /usr/src/googletest/CMakeLists.txt ] || need="$need googletest libgtest-dev"
# Volume tests run Wine without root's permission override; the two-byte
# tests build a Japanese locale of their own.
have setpriv || need="$need util-linux"
have localedef && [ -f /usr/share/i18n/locales/ja_JP ] || need="$need locales"
# The fuzz targets: clang with its libFuzzer runtime.
if have clang; then
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need="$need libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
else
  need="$need clang libclang-rt-dev"
fi
# Makers' installers are signed with these.
have osslsigncode || need="$need osslsigncode"
have openssl || need="$need openssl"
if [ -n "$need" ]; then
  echo "deps: installing$need"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need >/dev/null
fi
