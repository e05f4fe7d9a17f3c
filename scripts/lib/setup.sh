# Shared by scripts/play, scripts/test and scripts/bench: installs the Debian packages the build
# needs (as root) or names the one apt-get line to run, then configures and builds a preset.
set -euo pipefail

FPS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
FPS_PACKAGES=(g++ cmake make pkg-config libglm-dev nlohmann-json3-dev libsqlite3-dev libcli11-dev
    libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev librecast-dev libsdl2-dev
    libstb-dev libepoxy-dev libimgui-dev libgl1-mesa-dri xvfb xauth fonts-dejavu-core
    fonts-wqy-microhei clang libclang-rt-14-dev libfuzzer-14-dev dpkg-dev libopenal-dev espeak-ng)

fps_install_packages() {
    local missing=()
    for package in "${FPS_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq "${missing[@]}"
    else
        echo "Some packages are missing. Run this once, then try again:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
}

# fps_build PRESET [TARGET...]
fps_build() {
    local preset=$1
    shift
    cd "$FPS_ROOT"
    cmake --preset "$preset" >/dev/null
    local jobs
    jobs=$(nproc 2>/dev/null || echo 2)
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" -j "$jobs" --target "$@"
    else
        cmake --build --preset "$preset" -j "$jobs"
    fi
}
