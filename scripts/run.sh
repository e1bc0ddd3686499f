#!/bin/sh
# Builds MORVIK and opens the bundled example: in the desktop program when a
# display is present, otherwise as a command-line analysis.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh gui
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
example=examples/dallas-residence.mvk
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  exec ./build/bin/morvik "$example"
fi
echo "No display found: running the analysis on the command line."
exec ./build/bin/morvik-cli analyze "$example"
