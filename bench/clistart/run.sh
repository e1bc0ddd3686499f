#!/bin/bash
# Start of morvik-cli: one analysis of the largest project the input rules
# allow, as a whole process, against a C++ program that starts and exits.
#
#   bash bench/clistart/run.sh [BUILD_DIR] [RUNS]
#
# Builds morvik-cli and the chart library, writes the largest project
# (morvik_largest_file) to a folder of its own, then times, in turn and RUNS
# times each (default 1000), empty_cxx_program, `morvik-cli --version` and
# `morvik-cli analyze` of that file with its text to /dev/null. Prints the
# medians, the ratios to the empty program and the machine load.
set -e
build=${1:-build}
runs=${2:-1000}
cmake --build "$build" -j2 --target morvik-cli lookup morvik_largest_file empty_cxx_program interleave_runs >/dev/null
bin=$(cd "$build/bin" && pwd)

work=$(mktemp -d /tmp/morvik-clistart.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$bin/morvik_largest_file" "$work/largest.mvk"
"$bin/morvik-cli" analyze --summary "$work/largest.mvk"

echo "load before: $(uptime)"
"$bin/interleave_runs" "$runs" "$bin/empty_cxx_program" -- "$bin/morvik-cli" --version -- \
    "$bin/morvik-cli" analyze "$work/largest.mvk"
echo "load after: $(uptime)"
