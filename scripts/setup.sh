# Installs what is missing on a Debian 12 machine and builds the program. Sourced by scripts/run
# and scripts/test; BUILD_DIR is where the build goes.

set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

# What building and running need, and what the tests need besides.
RUN_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
              fonts-arphic-uming xfonts-wqy)
TEST_PACKAGES=(xvfb openbox fluxbox xdotool wmctrl x11-utils imagemagick desktop-file-utils python3 clang-format
               dbus-daemon dbus-x11 weston qt6-wayland)

install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "These Debian packages are missing and this user cannot install them: ${missing[*]}" >&2
            exit 1
        fi
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Every C++ source must read as clang-format writes it with the checked-in .clang-format; the files
# that differ are named with the lines to change.
check_format() {
    local sources=()
    mapfile -t sources < <(cd "$ROOT" && find app bench common markrecapture quadrat tests \
                               -name '*.cpp' -o -name '*.h' | sort)
    (cd "$ROOT" && clang-format --dry-run --Werror "${sources[@]}")
}

# Builds the given targets, or everything.
build() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$BUILD_DIR" --parallel "$(nproc)" "${targets[@]}"
}
