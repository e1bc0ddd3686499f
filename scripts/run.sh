#!/bin/sh
# Builds MORVIK and runs its main job on the bundled example.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh gui
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
./build/bin/morvik-cli show examples/*.mvk
