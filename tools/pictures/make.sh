#!/bin/sh
# Rebuilds the HUD pictures in content/pictures/ from make_pictures.cpp, and
# the desktop icon's sizes in dist/icons/ (dist/icons/kestrel.svg is drawn by
# hand after the same shapes). The HUD pictures' sizes are listed in
# content/pictures/pictures.json: keep them in step.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../content/pictures"
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -o "$bin/make_pictures" "$here/make_pictures.cpp" -lstb
"$bin/make_pictures" "$out" "$here/../../dist/icons"
