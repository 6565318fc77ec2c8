#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need.
# Quiet when everything is present; installs what is missing when run as root.
set -e
# The GDI layer's faces: Tahoma from fonts-wine, the Arial and Courier New
# stand-ins from fonts-liberation. The GDI probe (tools/gdiprobe): MinGW for
# the Windows build, wine64 to run it, a zh_CN locale for code page 936.
PROBE_PACKAGES="fonts-wine fonts-liberation g++-mingw-w64-x86-64-posix wine64 wine locales python3"
missing=""
for p in $PROBE_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages for the GDI probe:$missing" >&2
    else
        echo "Installing:$missing"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
    fi
fi
if [ "$(id -u)" -eq 0 ] && ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
    locale-gen >/dev/null
fi

PACKAGES="cmake make g++ pkg-config binutils libgtest-dev libgmock-dev googletest libbenchmark-dev \
libcairo2-dev libpango1.0-dev libjsoncpp-dev libstb-dev fontconfig fonts-noto-cjk fonts-wqy-microhei \
clang libclang-rt-14-dev"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages:$missing" >&2
    echo "Install them with: sudo apt-get install$missing" >&2
    exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends $missing >/dev/null

