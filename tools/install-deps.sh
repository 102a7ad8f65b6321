#!/bin/sh
# Installs the Debian packages the build and the tests need, or names them.
set -e
PKGS="cmake ninja-build clang lld make pkg-config python3 libgtest-dev libgmock-dev libbenchmark-dev
libsdl2-dev libsdl2-mixer-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
libcairo2-dev libvorbis-dev libogg-dev libfreetype-dev libpugixml-dev zlib1g-dev libpng-dev libjpeg-dev
nlohmann-json3-dev lua5.4 liblua5.4-dev libplist-dev nginx fonts-droid-fallback fonts-dejavu-core clang-format"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing missing packages:$missing"
if [ "$(id -u)" = 0 ]; then SUDO=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then SUDO="sudo -n"
else
  echo "Please install them first, as root:"
  echo "  apt-get install$missing"
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends $missing
