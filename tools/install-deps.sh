#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need.
# Quiet when everything is present; installs what is missing when run as root.
# `install-deps.sh windows` instead installs what the Windows cross build and
# its tests under Wine need, and gives apt the source entries from which the
# Windows build takes jsoncpp's sources.
set -e
PACKAGES="cmake make g++ pkg-config binutils libgtest-dev libgmock-dev googletest libbenchmark-dev \
libcairo2-dev libpixman-1-dev libpango1.0-dev libharfbuzz-dev libjsoncpp-dev libstb-dev fontconfig fonts-noto-cjk fonts-wqy-microhei \
fonts-wine fonts-liberation clang libclang-rt-14-dev"
# The GDI layer's faces: Tahoma from fonts-wine, the Arial and Courier New
# stand-ins from fonts-liberation. The Windows mode also serves the GDI probe
# (tools/gdiprobe), which runs under Wine in a zh_CN locale for code page 936.
if [ "$1" = windows ]; then
    PACKAGES="cmake make dpkg-dev libstb-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 \
fonts-wine fonts-liberation locales python3"
fi
zh_locale_missing() {
    [ "$1" = windows ] && ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'
}

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# jsoncpp's sources come through `apt-get source`, which needs a deb-src entry.
need_src=""
if [ "$1" = windows ] && ! apt-cache showsrc libjsoncpp 2>/dev/null | grep -q '^Package:'; then
    need_src=yes
fi
[ -z "$missing" ] && [ -z "$need_src" ] && ! zh_locale_missing "$1" && exit 0

if [ "$(id -u)" -ne 0 ]; then
    [ -n "$missing" ] && echo "Missing Debian packages:$missing" >&2 && \
        echo "Install them with: sudo apt-get install$missing" >&2
    [ -n "$need_src" ] && echo "apt knows no source of libjsoncpp: run tools/install-deps.sh windows as root" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if [ -n "$need_src" ]; then
    # The same archives and suites as the machine's own binary entries, as
    # deb-src; only the entries of this Debian release (suites named after it).
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    list=/etc/apt/sources.list.d/tessaline-deb-src
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v rel="$codename" '
            function flush() {
                if (isdeb && relok && stanza != "") printf "%s\n", stanza
                stanza = ""; isdeb = 0; relok = 0
            }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ { if ($0 ~ /[ \t]deb([ \t]|$)/) isdeb = 1; $0 = "Types: deb-src" }
            /^Suites:/ { relok = 1; for (i = 2; i <= NF; i++) if ($i != rel && index($i, rel "-") != 1) relok = 0 }
            { stanza = stanza $0 "\n" }
            END { flush() }' "$f"
    done > "$list.sources"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v rel="$codename" '$1 == "deb" {
            s = 2; if ($2 ~ /^\[/) while ($s !~ /\]$/) s++; if ($2 ~ /^\[/) s++
            suite = $(s + 1)
            if (suite == rel || index(suite, rel "-") == 1) { $1 = "deb-src"; print }
        }' "$f"
    done > "$list.list"
    [ -s "$list.list" ] || rm -f "$list.list"
    [ -s "$list.sources" ] || rm -f "$list.sources"
fi
[ -n "$missing" ] && echo "Installing:$missing"
apt-get update -qq
[ -z "$missing" ] || apt-get install -y -qq --no-install-recommends $missing >/dev/null
if zh_locale_missing "$1"; then
    sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
fi
