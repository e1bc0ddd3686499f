#!/bin/sh
# Builds the two MORVIK programs (not the tests or the benchmark: scripts/test.sh
# builds those), shows the result of the bundled example in a few lines, and
# opens the example in the desktop program when a display is present. The
# package and build logs are shown only when a step fails.
set -e
cd "$(dirname "$0")/.."
log=build/run-log.txt
mkdir -p build
: > "$log"

step() {
  # step "what" command...: runs the command with its output in the log.
  what=$1
  shift
  printf '%s ... ' "$what"
  if "$@" >>"$log" 2>&1; then
    echo done
  else
    echo FAILED
    echo "---- last lines of $log ----"
    tail -n 40 "$log"
    exit 1
  fi
}

step "Checking packages" sh scripts/deps.sh gui
step "Configuring" cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "Building morvik and morvik-cli" cmake --build build -j"$(nproc)" --target programs

example=examples/dallas-residence.mvk
summary() {
  echo
  echo "Result of $example:"
  ./build/bin/morvik-cli analyze --summary "$example" || true
  echo
  echo "All the tables:  ./build/bin/morvik-cli analyze $example"
  echo "Every command:   ./build/bin/morvik-cli --help"
}

summary
if [ -n "$DISPLAY" ] || [ -n "$WAYLAND_DISPLAY" ]; then
  echo "Opening the example in the desktop program (./build/bin/morvik $example) ..."
  ./build/bin/morvik "$example" && exit 0
  echo
  echo "The desktop program could not start; the command line gives the same analysis:"
  summary
else
  echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): the desktop program is not started."
fi
