#!/bin/sh
# Installs the Debian packages the build, the tests and the demo need.
# Quiet when everything is present; installs what is missing when run as root.
set -e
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
