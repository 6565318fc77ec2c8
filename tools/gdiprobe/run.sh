#!/bin/sh
# Differential test of the GDI layer: the probe built for Windows and run
# under wine (the reference), the same probe built against our layer, and
# the two outputs compared metric by metric.
# Usage: tools/gdiprobe/run.sh [build dir of the layer, default build]
# Skips (exit 0) when MinGW or wine is missing.
set -e
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build}
work=$root/build-probe
cxx=x86_64-w64-mingw32-g++-posix
wine=$(command -v wine64 || command -v wine || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
if ! command -v "$cxx" >/dev/null 2>&1 || [ -z "$wine" ]; then
    echo "gdi probe skipped: needs $cxx and wine64 (tools/install-deps.sh installs them)"
    exit 0
fi
mkdir -p "$work"
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Code page 936 resolves the GBK face names as on a Chinese Windows.
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    echo "gdi probe: no zh_CN.UTF-8 locale; GBK face names may not resolve" >&2
fi

# A prefix whose set-up was cut short has its registry but no system DLLs:
# it is made again, a few times.
attempt=0
while [ ! -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] && [ $attempt -lt 3 ]; do
    attempt=$((attempt + 1))
    echo "gdi probe: creating the wine prefix"
    rm -rf "$WINEPREFIX"
    "$wine" wineboot -i >"$work/wineboot.log" 2>&1
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || wineserver -w 2>/dev/null || true
    # No display: the null graphics driver draws into memory DCs alone.
    "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >>"$work/wineboot.log" 2>&1
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || wineserver -w 2>/dev/null || true
done
# A Chinese Windows has its Chinese faces; the reference gets them as the CJK
# faces installed here (the half- and full-width ones for the monospaced
# 宋体, 黑体 and 仿宋), as the layer maps them.
if [ ! -f "$WINEPREFIX/.probe-faces" ]; then
    key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    for face in 宋体 新宋体 黑体 仿宋; do
        "$wine" reg add "$key" /v "$face" /d "Noto Sans Mono CJK SC" /f >>"$work/wineboot.log" 2>&1
    done
    "$wine" reg add "$key" /v 微软雅黑 /d "Noto Sans CJK SC" /f >>"$work/wineboot.log" 2>&1
    touch "$WINEPREFIX/.probe-faces"
fi
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
for f in /usr/share/wine/fonts/*.ttf; do
    [ -e "$f" ] && ln -sf "$f" "$fonts/"
done

"$cxx" -O2 -Wall -Wextra -static -o "$work/gdi-probe.exe" tools/gdiprobe/probe.cpp -lgdi32 -luser32 -lmsimg32
"$wine" "$work/gdi-probe.exe" "$work/reference.txt" 2>"$work/reference-faces.log"
cmake --build "$build" --target gdi-probe -j 4 >/dev/null
"$build/bin/gdi-probe" "$work/layer.txt"
# Every text width must agree; the floor keeps what agrees from slipping
# (a geometric PS_DOT pen, which the reference draws as its first dot alone,
# and two CJK ink heights still differ).
python3 tools/gdiprobe/compare.py --goal=98 "$work/reference.txt" "$work/layer.txt"
