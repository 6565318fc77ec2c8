#!/bin/sh
# Tests of the Windows build (`make windows`): the export and import tables of
# the DLLs, read with MinGW's objdump, then the Windows host under Wine (its
# own null graphics driver: no display is needed). Skips with a message when
# the cross tools or Wine are missing. Ends with "N passed, N failed".
#   tests/windows/run.sh [BUILD_DIR]    (default build-windows)
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-windows}" 2>/dev/null && pwd) || { echo "no build folder ${1:-build-windows}" >&2; exit 1; }
bin=$build/bin
objdump=x86_64-w64-mingw32-objdump

passed=0
failed=0
check() { # check WHAT COMMAND...
    what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what"; fi
}

if ! command -v "$objdump" >/dev/null 2>&1; then
    echo "Windows tests skipped: $objdump not found (tools/install-deps.sh windows installs it)"
    exit 0
fi
for f in Tessaline.dll Nubilog.dll Lumacore.dll tessaline-windows-host.exe; do
    [ -f "$bin/$f" ] || { echo "missing $bin/$f: run make windows" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# ---- export table: exactly the names and ordinals of Src/Tessaline.def --------
"$objdump" -p "$bin/Tessaline.dll" > "$tmp/tessaline.p"
awk '$1 ~ /^DRAW_/ { sub("@", "", $2); print $1, $2 }' "$root/Src/Tessaline.def" | sort > "$tmp/def"
awk '/^Ordinal Base/ { base = $3 }
     /^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
     on && NF == 0 { on = 0 }
     on { gsub(/[][]/, " "); print $2, $1 + base }' "$tmp/tessaline.p" | sort > "$tmp/exports"
check "Src/Tessaline.def lists 65 exports" test "$(wc -l < "$tmp/def")" -eq 65
check "Tessaline.dll exports exactly the names and ordinals of Src/Tessaline.def" cmp -s "$tmp/def" "$tmp/exports"
cmp -s "$tmp/def" "$tmp/exports" || diff "$tmp/def" "$tmp/exports" | head -20

# ---- import tables ----------------------------------------------------------
imports() { "$objdump" -p "$1" | awk '/DLL Name:/ { print toupper($3) }' | sort; }
only() { # only FILE ALLOWED...: every DLL FILE imports is in the list
    file=$1
    shift
    for dll in $(imports "$file"); do
        ok=no
        for a in "$@"; do [ "$dll" = "$a" ] && ok=yes; done
        [ $ok = yes ] || { echo "  $(basename "$file") imports $dll"; return 1; }
    done
}
runtime="KERNEL32.DLL MSVCRT.DLL"
check "Tessaline.dll imports only GDI32, KERNEL32, MSIMG32, USER32, the C runtime and Lumacore" \
    only "$bin/Tessaline.dll" GDI32.DLL MSIMG32.DLL USER32.DLL LUMACORE.DLL $runtime
for dll in GDI32.DLL KERNEL32.DLL MSIMG32.DLL USER32.DLL LUMACORE.DLL; do
    check "Tessaline.dll imports $dll" sh -c "$objdump -p '$bin/Tessaline.dll' | grep -qi 'DLL Name: $dll'"
done
check "Nubilog.dll stands alone" only "$bin/Nubilog.dll" $runtime
check "Lumacore.dll (stand-in) stands alone" only "$bin/Lumacore.dll" $runtime
# The render library is imported by ordinal alone: the 16 of lumacore.h.
sed -n 's|^/\* \([0-9]*\) \*/ LUMACORE_API.*|\1|p' "$root/lumacore/include/lumacore.h" | sort -n > "$tmp/lc.want"
awk 'function hex(s,  i, v) { v = 0; for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1; return v }
     /DLL Name:/ { on = toupper($3) == "LUMACORE.DLL"; next }
     on && NF == 0 { on = 0 }
     on && $1 ~ /^8000000000000/ { print hex(tolower(substr($1, 14))) }
     on && $1 ~ /^[0-9a-f]+$/ && $1 !~ /^8000000000000/ { print "by-name", $3 }' "$tmp/tessaline.p" | sort -n > "$tmp/lc.got"
check "lumacore.h lists 16 ordinals" test "$(wc -l < "$tmp/lc.want")" -eq 16
check "Tessaline.dll imports the render library by its 16 ordinals and no name" cmp -s "$tmp/lc.want" "$tmp/lc.got"

# ---- the host under Wine --------------------------------------------------------
if ! command -v wine >/dev/null 2>&1; then
    echo "Wine tests skipped: wine not found (tools/install-deps.sh windows installs it)"
else
    export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
    unset WAYLAND_DISPLAY
    # A prefix whose set-up was cut short has its registry but no system
    # DLLs ("could not load kernel32.dll"): it is made again, a few times.
    attempt=0
    while [ ! -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] && [ $attempt -lt 3 ]; do
        attempt=$((attempt + 1))
        echo "Creating the Wine prefix $WINEPREFIX"
        rm -rf "$WINEPREFIX"
        timeout 300 wineboot -i >/dev/null 2>&1
        timeout 60 wineserver -w >/dev/null 2>&1
    done
    # Windows and device contexts without a display: the null graphics driver.
    # The setting is read when the prefix's server starts: start it afresh.
    timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    timeout 30 wineserver -k >/dev/null 2>&1
    timeout 30 wineserver -w >/dev/null 2>&1
    host() { # host LABEL DIR [ARG]: runs the host in DIR and adds up its result
        label=$1
        dir=$2
        shift 2
        (cd "$dir" && timeout 180 wine tessaline-windows-host.exe "$@") > "$tmp/host.raw" 2>&1
        rc=$?
        tr -d '\r' < "$tmp/host.raw" > "$tmp/host.out"
        grep -v '^[0-9]* passed, ' "$tmp/host.out"
        summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$tmp/host.out" | tail -n 1)
        if [ -z "$summary" ]; then
            echo "FAILED: $label gave no result (exit status $rc)"
            failed=$((failed + 1))
            return
        fi
        echo "$label: $summary"
        passed=$((passed + $(echo "$summary" | cut -d' ' -f1)))
        failed=$((failed + $(echo "$summary" | cut -d' ' -f3)))
        if [ "$rc" -ne 0 ] && [ "$(echo "$summary" | cut -d' ' -f3)" = 0 ]; then
            echo "FAILED: $label exited with $rc"
            failed=$((failed + 1))
        fi
    }
    # A fresh log folder, so that the host reads this run's lines.
    rm -rf "$bin/korvane_log"
    host "Windows host" "$bin"
    # The same DLL in a folder without the logger.
    alone=$build/without-logger
    rm -rf "$alone" && mkdir -p "$alone"
    cp "$bin/Tessaline.dll" "$bin/Lumacore.dll" "$bin/tessaline-windows-host.exe" "$alone/"
    host "Windows host without Nubilog.dll" "$alone" --without-logger
    # And with the logger and a log level of 4 (error) in Windows line ends.
    quiet=$build/errors-only
    rm -rf "$quiet" && mkdir -p "$quiet"
    cp "$bin/Tessaline.dll" "$bin/Lumacore.dll" "$bin/Nubilog.dll" "$bin/tessaline-windows-host.exe" "$quiet/"
    printf 'loglevel=4\r\n' > "$quiet/KorvaneConfig.ini"
    host "Windows host at log level 4" "$quiet" --errors-only
    timeout 30 wineserver -k >/dev/null 2>&1
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
