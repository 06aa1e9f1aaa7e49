#!/bin/sh
# Rebuilds the HUD pictures in content/pictures/ from make_pictures.cpp.
# Their sizes are listed in content/pictures/pictures.json: keep them in step.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../content/pictures"
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -o "$bin/make_pictures" "$here/make_pictures.cpp" -lstb
"$bin/make_pictures" "$out"
