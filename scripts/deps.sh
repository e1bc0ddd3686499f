#!/bin/sh
# Installs the build dependencies that are missing (Debian, as root).
# Usage: deps.sh [gui]
set -e
pkgs="cmake g++ make libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev help2man python3-jsonschema"
if [ "$1" = gui ]; then
  pkgs="$pkgs qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-wayland libgl1-mesa-dev fonts-liberation poppler-utils"
  # The .mvk association: MIME and desktop databases, xdg-mime and the
  # MIME lookup it uses outside a desktop environment.
  pkgs="$pkgs xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl"
fi
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
