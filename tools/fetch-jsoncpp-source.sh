#!/bin/sh
# Unpacks Debian's source package of jsoncpp (libjsoncpp) into DIR, from
# which the Windows build compiles its library. Needs a deb-src entry, which
# `tools/install-deps.sh windows` adds. Does nothing when DIR holds it already.
set -e
dir=${1:?usage: fetch-jsoncpp-source.sh DIR}
[ -f "$dir/src/lib_json/json_value.cpp" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq libjsoncpp >/dev/null 2>&1) || {
    echo "apt-get source libjsoncpp failed: run tools/install-deps.sh windows as root first" >&2
    exit 1
}
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -f "$src/src/lib_json/json_value.cpp" ] || { echo "no jsoncpp sources in the package" >&2; exit 1; }
mkdir -p "$(dirname "$dir")"
rm -rf "$dir"
mv "$src" "$dir"
